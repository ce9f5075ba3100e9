// A picture decoder that works away from the game thread by means of its
// own (a page's worker, where no thread can be made), handed to the texture
// cache with TextureCache::setOffThreadDecoder. The cache then sends it the
// pictures to decode ahead instead of starting a worker thread, polls it
// once a frame on the game thread and never waits for it: a picture needed
// before its result is back is decoded on the game thread, and a job the
// decoder fails falls back to the game thread's decoder (one log line).
// Every call comes from the game thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Texture.h"

namespace engine {

class OffThreadDecoder {
public:
    virtual ~OffThreadDecoder() = default;
    // Starts decoding the file as job `id`; false when it cannot be started
    // (the cache then decodes it on the game thread).
    virtual bool start(std::uint64_t id, const std::string& fullPath) = 0;
    // The oldest finished job not yet taken, if any.
    virtual std::optional<std::uint64_t> finished() = 0;
    // Removes the oldest finished job. With `out`, a job that succeeded has
    // its pixels (Argb8888) written there and returns true; a failed job
    // returns false with the reason in `error` (left empty when the decoder
    // has said why itself, as one that breaks does once for all its jobs).
    // Null `out`: it is dropped. A decoder that looked over the pixels
    // itself sets `traits` (what examinePixels finds), sparing the game
    // thread that look; else the cache looks.
    virtual bool take(Image* out, std::optional<PixelTraits>& traits, std::string& error) = 0;
};

}  // namespace engine
