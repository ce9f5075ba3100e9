// The browser's audio decoder as the mixer's effect decoder: effects the
// game preloads are decoded by decodeAudioData (sounds.pre.js) on the
// browser's own threads, not by SDL_mixer on the game thread.
#pragma once

#include "sdl/EffectDecoder.h"

namespace web {

class WebSounds : public engine::sdl::EffectDecoder {
public:
    bool start(std::uint64_t id, const std::string& fullPath, const engine::sdl::MixerFormat& format) override;
    std::uint64_t finished() override;
    std::size_t finishedBytes(std::string& error) override;
    void take(void* out) override;
    void drop() override;
};

}  // namespace web
