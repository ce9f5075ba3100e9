// Picture decoding with SDL_image into straight-alpha RGBA.
#pragma once

#include "engine/Platform.h"

namespace engine::sdl {

class SdlImageLoader : public ImageLoader {
public:
    SdlImageLoader();
    bool load(const std::string& fullPath, Image& out, std::string& error) override;
};

}  // namespace engine::sdl
