// The random sources: the 48-bit rule against the C library, and the seedable stand-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/Random.h"

using engine::Rand48;
using engine::Random;

TEST(EngineRandom, Rand48MatchesTheCLibraryForManySeeds) {
    // The seeds include both sides of the 16-bit boundary, negatives, and one wider than 32 bits,
    // of which srand48 uses only the low 32.
    const long seeds[] = {0, 1, 2, 42, 1000, 65535, 65536, 123456789, 2147483647L, -1, -123456, 0x7FFFFFFFFFL};
    for (long seed : seeds) {
        SCOPED_TRACE(seed);
        // The C library's state is global to the process, so both generators are seeded afresh for
        // each value.
        srand48(seed);
        Rand48 ours;
        ours.seed(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours.next(), lrand48()) << "draw " << i;
    }
}

TEST(EngineRandom, Rand48BeforeAnySeedMatchesTheCLibrarysInitialState) {
    // The C library starts from 0x1234ABCD330E when never seeded; seed48 puts it there explicitly.
    unsigned short initial[3] = {0x330E, 0xABCD, 0x1234};
    // seed48 takes the lowest 16 bits first, hence the reversed order of the array. Without this
    // call, seeds left by other tests in the process would decide the draws.
    seed48(initial);
    Rand48 ours;
    for (int i = 0; i < 100; ++i) ASSERT_EQ(ours.next(), lrand48()) << "draw " << i;
}

TEST(EngineRandom, KnownValuesAfterSeedZero) {
    // Written down from the C library; they pin the rule even where no C library is at hand.
    Rand48 r;
    r.seed(0);
    srand48(0);
    // Declarators are evaluated left to right, so first really is the first draw.
    const long first = lrand48(), second = lrand48();
    EXPECT_EQ(r.next(), first);
    EXPECT_EQ(r.next(), second);
    EXPECT_EQ(first, 366850414L);
    EXPECT_EQ(second, 1610402240L);
}

TEST(EngineRandom, SharedSourcesAreReproducibleFromTheSeed) {
    Random::seed(77);
    srand48(77);
    std::vector<long> a;
    std::vector<std::uint32_t> u;
    for (int i = 0; i < 50; ++i) {
        a.push_back(Random::lrand48());
        EXPECT_EQ(a.back(), lrand48());
        // Drawing here between lrand48 calls also shows that this source does not advance the
        // 48-bit one.
        u.push_back(Random::arc4random());
    }
    Random::seed(77);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Random::lrand48(), a[i]);
        EXPECT_EQ(Random::arc4random(), u[i]);
    }
}

TEST(EngineRandom, EntropySeedsBothSourcesDifferentlyEachTimeAndItsSeedReplays) {
    // Entries 0 to 7 come from the 48-bit source and 8 to 15 from arc4random. The halves are
    // compared separately below, so one source that failed to change could not hide behind the
    // other.
    auto draws = [] {
        std::vector<std::uint64_t> out;
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint64_t>(Random::lrand48()));
        for (int i = 0; i < 8; ++i) out.push_back(Random::arc4random());
        return out;
    };
    const std::uint64_t first = Random::seedFromEntropy();
    const std::vector<std::uint64_t> a = draws();
    const std::uint64_t second = Random::seedFromEntropy();
    const std::vector<std::uint64_t> b = draws();
    EXPECT_NE(first, second);
    EXPECT_NE(std::vector<std::uint64_t>(a.begin(), a.begin() + 8), std::vector<std::uint64_t>(b.begin(), b.begin() + 8))
        << "the 48-bit source is seeded too";
    EXPECT_NE(std::vector<std::uint64_t>(a.begin() + 8, a.end()), std::vector<std::uint64_t>(b.begin() + 8, b.end()));
    // The first seed alone must bring back all sixteen draws, although another seeding came in
    // between.
    Random::seed(first);
    EXPECT_EQ(draws(), a);
}

TEST(EngineRandom, UnseededStandInIsSeedableAndSpreads) {
    engine::UnseededSource a(5), b(5), c(6);
    std::set<std::uint32_t> seen;
    int differs = 0;
    std::uint64_t highBits = 0;
    for (int i = 0; i < 1000; ++i) {
        std::uint32_t x = a.next();
        EXPECT_EQ(x, b.next());
        // Each source is drawn once per round, which keeps the three in step.
        differs += x != c.next();
        seen.insert(x);
        highBits += x >> 31;
    }
    EXPECT_GT(differs, 990);
    EXPECT_EQ(seen.size(), 1000u);
    // The top bit should be set in about half of the 1000 draws; 401 to 599 passes.
    EXPECT_GT(highBits, 400u);
    EXPECT_LT(highBits, 600u);
    engine::UnseededSource zero(0);
    // The OR is zero only if both draws are, as with a generator stuck at a zero state.
    EXPECT_NE(zero.next() | zero.next(), 0u);
}
