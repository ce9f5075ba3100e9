// Picture decoding with SDL_image into straight-alpha pixels, as RGBA bytes
// or straight into the renderer's ARGB words.
#pragma once

#include "engine/Platform.h"

namespace engine::sdl {

class SdlImageLoader : public ImageLoader {
public:
    SdlImageLoader();
    ~SdlImageLoader() override;
    SdlImageLoader(const SdlImageLoader&) = delete;
    SdlImageLoader& operator=(const SdlImageLoader&) = delete;
    bool load(const std::string& fullPath, Image& out, std::string& error) override;
    bool decode(const std::string& fullPath, PixelFormat format, Image& out, std::string& error) override;
    // SDL_image keeps no shared state while decoding and SDL's errors are per thread.
    bool canDecodeOffThread() const override { return true; }
};

}  // namespace engine::sdl
