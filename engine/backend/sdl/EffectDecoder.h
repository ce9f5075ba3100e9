// Effects decoded outside the game thread by the platform itself, where the
// mixer can start no thread of its own (a browser decodes a sound file on
// its own audio threads). The mixer hands it a file and the mixer's sample
// format, and later takes the samples, ready to play, a decode a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine::sdl {

// What the mixer plays: interleaved samples at its rate.
struct MixerFormat {
    int rate = 0;
    int channels = 0;
    bool floatSamples = false;  // 32-bit floats; otherwise signed 16-bit, both in the machine's byte order
};

class EffectDecoder {
public:
    virtual ~EffectDecoder() = default;
    // Begins decoding the file (an absolute path in the program's file
    // system) into `format`; false when it cannot begin (then the mixer
    // decodes it itself, as before).
    virtual bool start(std::uint64_t id, const std::string& fullPath, const MixerFormat& format) = 0;
    // The id of the oldest decode that has ended, 0 when none has.
    virtual std::uint64_t finished() = 0;
    // The bytes of that decode's samples (0 when it failed, with the reason in `error`).
    virtual std::size_t finishedBytes(std::string& error) = 0;
    // Copies that decode's samples (finishedBytes of them) to `out`, and forgets it.
    virtual void take(void* out) = 0;
    // Forgets that decode without taking it.
    virtual void drop() = 0;
};

}  // namespace engine::sdl
