// The picture worker as the texture cache's off-thread decoder: the browser
// has no threads for the game, so pictures decoded ahead go to a Web Worker
// (decoder/worker.js, through pictures.pre.js) and come back between frames.
#pragma once

#include "engine/OffThreadDecoder.h"

namespace web {

class WebPictures : public engine::OffThreadDecoder {
public:
    bool start(std::uint64_t id, const std::string& fullPath) override;
    std::optional<std::uint64_t> finished() override;
    bool take(engine::Image* out, std::optional<engine::PixelTraits>& traits, std::string& error) override;
};

}  // namespace web
