// The service's pure parts: what it accepts from clients, the score bounds,
// the leaderboard periods and the cloud save's merge.
#include <gtest/gtest.h>

#include <climits>

#include "Catalogue.h"
#include "CloudSave.h"
#include "Crypto.h"
#include "Validation.h"

using namespace server;

TEST(ServerValidation, Names) {
    struct Case {
        std::string name;
        bool ok;
    };
    const Case cases[] = {
        {"bob", true},
        {"Ana María", true},
        {"玩家一号", true},  // four characters
        {"ab", false},
        {std::string(24, 'x'), true},
        {std::string(25, 'x'), false},
        {"Robert'); DROP TABLE accounts;--", false},  // 32 characters
        {"a'; --", true},                              // SQL text is just a name
        {" bob", false},
        {"bob ", false},
        {"bo\tb", false},
        {"bo\nb", false},
        {std::string("bo\0b", 4), false},
        {"bo\x7f" "b", false},
        {"bo\xc2\x85" "b", false},       // C1 NEL
        {"bo\xe2\x80\x8b" "b", false},   // zero-width space
        {"bo\xe2\x80\xae" "b", false},   // right-to-left override
        {"bo\xff" "b", false},           // not UTF-8
        {"bo\xc0\xaf" "b", false},       // overlong '/'
        {"bo\xed\xa0\x80" "b", false},   // a surrogate
        {"bo\xe2\x82", false},           // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkName(c.name).empty(), c.ok) << c.name;
    }
}

TEST(ServerValidation, PasswordsRequestIdsAndSaves) {
    EXPECT_TRUE(checkPassword("eight ch").empty());
    EXPECT_FALSE(checkPassword("seven c").empty());
    EXPECT_FALSE(checkPassword(std::string(129, 'p')).empty());
    EXPECT_FALSE(checkPassword("pass\nword").empty());
    EXPECT_TRUE(checkPassword("contraseña segura").empty());

    EXPECT_TRUE(checkRequestId("4f1c2a9e-8b7d-4c3e-9a1b-2c3d4e5f6a7b").empty());
    EXPECT_FALSE(checkRequestId("").empty());
    EXPECT_FALSE(checkRequestId(std::string(65, 'r')).empty());
    EXPECT_FALSE(checkRequestId("r1'; DELETE").empty());

    EXPECT_TRUE(checkSaveString("35;412;1;17;").empty());
    EXPECT_TRUE(checkSaveString("").empty());
    EXPECT_FALSE(checkSaveString("35;abc;").empty());
    EXPECT_FALSE(checkSaveString(std::string(513, '1')).empty());
}

TEST(ServerTokens, RandomAndWellFormed) {
    std::string a = newToken(), b = newToken();
    EXPECT_EQ(a.size(), 43u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(tokenWellFormed(a));
    EXPECT_FALSE(tokenWellFormed(a.substr(1)));
    EXPECT_FALSE(tokenWellFormed(a.substr(1) + "="));
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(ServerPasswords, HashAndVerify) {
    PasswordCost cheap{1, 8192};
    std::string h = hashPassword("correct horse", cheap);
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h.rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(verifyPassword(h, "correct horse"));
    EXPECT_FALSE(verifyPassword(h, "correct horsf"));
    EXPECT_NE(hashPassword("correct horse", cheap), h);  // salted
}

TEST(ServerCatalogue, IdsAreTheBuildSettings) {
    int n = 0;
    achievements(n);
    EXPECT_EQ(n, 11);
    ASSERT_NE(findAchievement("CgkI00000000EAIQ01"), nullptr);
    EXPECT_EQ(findAchievement("CgkI00000000EAIQ01")->total, 25);
    EXPECT_EQ(findAchievement("CgkI00000000EAIQ02")->total, 12);
    EXPECT_EQ(findAchievement("CgkI00000000EAIQ20"), nullptr);  // a board, not an achievement
    EXPECT_EQ(findBoard("CgkI00000000EAIQ20"), 0);
    EXPECT_EQ(findBoard("CgkI00000000EAIQ32"), 12);
    EXPECT_EQ(findBoard("CgkI00000000EAIQ33"), -1);
    EXPECT_EQ(findBoard(""), -1);
}

TEST(ServerCatalogue, ScoreBounds) {
    // A win's points: the tenths of the time limit, 80 at level 0, 40 from
    // level 80; a resisting minigame's 10, 20, 30 by difficulty.
    EXPECT_EQ(maxPointsAtLevel(0, 0), 80);
    EXPECT_EQ(maxPointsAtLevel(0, 1), 79);  // 7950 ms -> 79 tenths
    EXPECT_EQ(maxPointsAtLevel(0, 80), 40);
    EXPECT_EQ(maxPointsAtLevel(0, 1000000), 40);
    EXPECT_EQ(maxPointsAtLevel(5, 0), 10);
    EXPECT_EQ(maxPointsAtLevel(5, 5), 20);
    EXPECT_EQ(maxPointsAtLevel(12, 10), 30);
    // Level cap 2: 80 + 79; on a resisting board 10 + 10.
    EXPECT_EQ(maxScore(0, 2), 159);
    EXPECT_EQ(maxScore(3, 2), 20);
    // No cap: the score's 32-bit range.
    EXPECT_EQ(maxScore(0, 0), INT_MAX);
    EXPECT_TRUE(scorePossible(0, 0, 0));
    EXPECT_TRUE(scorePossible(0, INT_MAX, 0));
    EXPECT_FALSE(scorePossible(0, -1, 0));
    EXPECT_FALSE(scorePossible(0, static_cast<std::int64_t>(INT_MAX) + 1, 0));
    EXPECT_TRUE(scorePossible(0, 159, 2));
    EXPECT_FALSE(scorePossible(0, 160, 2));
    EXPECT_TRUE(scorePossible(5, 120, 0));
    EXPECT_FALSE(scorePossible(5, 125, 0));  // resisting wins score in tens
    EXPECT_TRUE(scorePossible(4, 125, 0));
}

TEST(ServerCatalogue, Periods) {
    EXPECT_EQ(dayNumber(0), 0);
    EXPECT_EQ(dayNumber(86399), 0);
    EXPECT_EQ(dayNumber(86400), 1);
    EXPECT_EQ(dayNumber(-1), -1);
    // 1970-01-05 was a Monday (day 4).
    EXPECT_EQ(weekStart(4), 4);
    EXPECT_EQ(weekStart(10), 4);
    EXPECT_EQ(weekStart(11), 11);
    EXPECT_EQ(weekStart(0), -3);
    // 2027-01-02 (a Saturday, day 20820): its week began on Monday 2026-12-28.
    EXPECT_EQ(periodOf(kDay, 1798891200), 20820);
    EXPECT_EQ(periodOf(kWeek, 1798891200), 20815);
    EXPECT_EQ(periodOf(kAllTime, 1798891200), 0);
}

TEST(ServerCloudSave, MergeNeverLowers) {
    // The stored save has the higher arcade record and minigame 1; the
    // device's has more coins and minigame 2.
    std::string stored = "500;120;1;40;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;";
    std::string device = "300;900;0;10;1;55;";
    EXPECT_EQ(mergeSaves(stored, device), "500;900;1;40;1;55;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;");
    // Nothing stored yet: the device's values (negative ones stay at 0).
    EXPECT_EQ(mergeSaves("", "35;412;1;17;"), "35;412;1;17;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;");
    EXPECT_EQ(mergeSaves("", "-5;-7;"), "0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;");
    // A broken text merges nothing away.
    EXPECT_EQ(mergeSaves(stored, ";;;"), stored);
}
