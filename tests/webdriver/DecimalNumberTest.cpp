// Decimal numbers as the command line and input files read them, on every
// standard library (the web build's has no from_chars for doubles).
#include <gtest/gtest.h>

#include "session/util/DecimalNumber.h"

using session::parseDecimal;

TEST(DecimalNumber, ReadsWhatFromCharsReads) {
    const std::pair<const char*, double> good[] = {
        {"0", 0}, {"42", 42}, {"-1.5", -1.5}, {".25", 0.25}, {"3.", 3}, {"1e3", 1000}, {"2.5E-2", 0.025},
        {"1e+2", 100}, {"316.667", 316.667},
    };
    for (const auto& [text, value] : good) {
        ASSERT_TRUE(parseDecimal(text)) << text;
        EXPECT_DOUBLE_EQ(*parseDecimal(text), value) << text;
    }
}

TEST(DecimalNumber, RefusesEverythingElse) {
    for (const char* text : {"", " 1", "1 ", "+1", "0x10", "1e", "1.2.3", "--1", "inf", "nan", "1e999", "-", ".",
                             "1,5", "12abc"}) {
        EXPECT_FALSE(parseDecimal(text)) << '"' << text << '"';
    }
}
