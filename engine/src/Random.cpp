// The process-wide random sources: the 48-bit rule for uniform integers and
// a seedable stand-in for the C library's unseeded source.
#include "engine/Random.h"

#include <random>

namespace engine {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void UnseededSource::reseed(std::uint64_t seed) {
    s_[0] = splitmix64(seed);
    s_[1] = splitmix64(seed);
    if (s_[0] == 0 && s_[1] == 0) s_[1] = 1;  // xorshift must never hold an all-zero state
}

// xorshift128+; the high half of the sum is the better-mixed one.
std::uint32_t UnseededSource::next() {
    std::uint64_t s1 = s_[0];
    const std::uint64_t s0 = s_[1];
    const std::uint64_t result = s0 + s1;
    s_[0] = s0;
    s1 ^= s1 << 23;
    s_[1] = s1 ^ s0 ^ (s1 >> 18) ^ (s0 >> 5);
    return static_cast<std::uint32_t>(result >> 32);
}

Rand48& Random::uniform() {
    static Rand48 source;
    return source;
}

UnseededSource& Random::unseeded() {
    static UnseededSource source;
    return source;
}

long Random::lrand48() { return uniform().next(); }
std::uint32_t Random::arc4random() { return unseeded().next(); }

void Random::seed(std::uint64_t seed) {
    uniform().seed(static_cast<std::int64_t>(seed));
    unseeded().reseed(seed);
}

std::uint64_t Random::seedFromEntropy() {
    std::random_device device;
    const std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    // Both sources: the 48-bit one left at its fixed start would deal every
    // launch the same minigames, sums and paths.
    Random::seed(seed);
    return seed;
}

}  // namespace engine
