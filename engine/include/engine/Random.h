// Random sources. Uniform integers come from the C library's 48-bit linear
// congruential rule (lrand48: X' = (0x5DEECE66D·X + 0xB) mod 2^48, result
// X' >> 17); the other source stands in for the C library's unseeded
// arc4random. Both can be seeded, so a run is reproducible.
#pragma once

#include <cstdint>

namespace engine {

class Rand48 {
public:
    Rand48() : state_(0x1234ABCD330Eull) {}  // lrand48 before any srand48
    // As srand48: the high 32 bits of the state are the seed, the low 16 bits 0x330E.
    void seed(std::int64_t seed) { state_ = ((static_cast<std::uint64_t>(seed) & 0xFFFFFFFFull) << 16) | 0x330Eull; }
    // A non-negative integer in [0, 2^31).
    long next() {
        state_ = (0x5DEECE66Dull * state_ + 0xBull) & ((1ull << 48) - 1);
        return static_cast<long>(state_ >> 17);
    }
    std::uint64_t state() const { return state_; }

private:
    std::uint64_t state_;
};

// A 32-bit generator (splitmix64-seeded xorshift) standing in for arc4random.
class UnseededSource {
public:
    explicit UnseededSource(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint32_t next();

private:
    std::uint64_t s_[2] = {0, 0};
};

// The process-wide sources the game draws from.
class Random {
public:
    // lrand48()
    static long lrand48();
    // arc4random()
    static std::uint32_t arc4random();
    // Seeds both sources (--seed, tests).
    static void seed(std::uint64_t seed);
    // Seeds both sources from the system's entropy (a normal run without
    // --seed) and returns the seed drawn: seed() with it replays the run.
    static std::uint64_t seedFromEntropy();
    static Rand48& uniform();
    static UnseededSource& unseeded();
};

}  // namespace engine
