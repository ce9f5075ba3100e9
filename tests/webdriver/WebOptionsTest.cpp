// The page's parameters as the game's options: only the page's flags, each
// checked on its own, no path but the fetched input file.
#include <gtest/gtest.h>

#include "web/WebOptions.h"

using web::webOptionsFrom;

TEST(WebOptions, TakesEveryPageParameter) {
    web::WebOptions w = webOptionsFrom({"--seed", "42", "--lang=es", "--ads", "--mute", "--autoplay", "--input",
                                        "/input.txt", "--trace", "console", "--strip"});
    EXPECT_TRUE(w.refused.empty()) << w.refused.front();
    EXPECT_EQ(w.options.seed, 42u);
    EXPECT_EQ(w.options.lang, "es");
    EXPECT_TRUE(w.options.ads);
    EXPECT_EQ(w.options.strip, true);
    EXPECT_TRUE(w.options.mute);
    EXPECT_TRUE(w.options.autoplay);
    EXPECT_EQ(w.options.inputFile, "/input.txt");
    EXPECT_TRUE(w.traceToConsole);
    EXPECT_TRUE(w.options.traceFile.empty());
    EXPECT_EQ(w.options.dataDir, web::kDataDir);
}

TEST(WebOptions, LeavesOutBadParametersAndKeepsTheRest) {
    struct Case {
        std::vector<std::string> args;
        const char* why;  // a piece of the refusal
    };
    const Case cases[] = {
        {{"--seed", "abc"}, "--seed"},
        {{"--seed", "-3"}, "--seed"},
        {{"--lang", "fr"}, "--lang"},
        {{"--input", "/data/UserDefault.sqlite"}, "/input.txt"},
        {{"--input=../etc/passwd"}, "/input.txt"},
        {{"--trace", "/data/trace.txt"}, "console"},
        {{"--data-dir", "/"}, "not a page parameter"},
        {{"--record", "/data/x"}, "not a page parameter"},
        {{"--headless"}, "not a page parameter"},
        {{"--mute=1"}, "takes no value"},
        {{"--seed"}, "needs a value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--ads");  // a good one after the bad one still counts
        web::WebOptions w = webOptionsFrom(args);
        ASSERT_FALSE(w.refused.empty()) << c.args.front();  // an unknown flag's value is refused on its own too
        EXPECT_NE(w.refused[0].find(c.why), std::string::npos) << w.refused[0];
        EXPECT_TRUE(w.options.ads) << c.args.front();
        EXPECT_FALSE(w.options.seed);
        EXPECT_TRUE(w.options.lang.empty());
        EXPECT_TRUE(w.options.inputFile.empty());
        EXPECT_TRUE(w.options.recordFile.empty());
        EXPECT_FALSE(w.options.headless);
        EXPECT_EQ(w.options.dataDir, web::kDataDir);
        EXPECT_FALSE(w.traceToConsole);
    }
}
