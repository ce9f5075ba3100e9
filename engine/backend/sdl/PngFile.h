// Writing a surface as a PNG file, with every failure of the device seen:
// SDL_image writes through buffered stdio and reports success when a full
// disk refuses the bytes, so the picture is encoded in memory first and the
// bytes are written here.
#pragma once

#include <SDL.h>

#include <string>

namespace engine::sdl {

// False, with the reason in `error`, when the file could not be written whole.
bool writePngFile(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace engine::sdl
