// The desktop program's small units: input scripts, the trace's JSON, the
// command line and the motion sources.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "desktop/CommandLine.h"
#include "session/HostCallTrace.h"
#include "session/InputScript.h"
#include "session/util/Json.h"
#include "session/util/LineFile.h"
#include "session/Motion.h"
#include "session/Trace.h"

using namespace desktop;
using namespace session;

// --- input scripts -------------------------------------------------------------

TEST(DesktopInputScript, ReadsEveryEventKindAndExpandsTaps) {
    // Nine event lines give ten events, because the tap becomes a down and an up. The comment
    // line, the blank line and the text after # on the tap line add none.
    auto parsed = parseInputScript(
        "# a comment line\n"
        "0 accel 0.1 -0.2 -0.97\n"
        "\n"
        "100 tap 160 240   # the play button\n"
        "300 down 10.5 20\n"
        "316.667 move 11 +21\n"
        "400 up 12 22\n"
        "500 back\n"
        "600 menu\n"
        "700 background\n"
        "900 foreground\n");
    // A refused script leaves this empty, and the next line dereferences it.
    ASSERT_TRUE(parsed.script) << parsed.error.message;
    const auto& e = parsed.script->events;
    ASSERT_EQ(e.size(), 10u);
    EXPECT_EQ(e[0].kind, InputKind::Accel);
    EXPECT_DOUBLE_EQ(e[0].z, -0.97);
    EXPECT_EQ(e[1].kind, InputKind::Down);
    EXPECT_EQ(e[2].kind, InputKind::Up);  // the tap's up, 50 ms later at the same point
    // 100 ms from the tap line plus the 50 ms hold.
    EXPECT_DOUBLE_EQ(e[2].ms, 150);
    EXPECT_DOUBLE_EQ(e[2].x, 160);
    // Comment and blank lines count in the numbering: the tap is the second event line but the
    // fourth line of the text. Both halves of a tap carry that number.
    EXPECT_EQ(e[2].line, 4);
    EXPECT_DOUBLE_EQ(e[4].ms, 316.667);
    // The script says +21, so a leading plus sign is accepted in numbers.
    EXPECT_DOUBLE_EQ(e[4].y, 21);
    EXPECT_EQ(e[6].kind, InputKind::Back);
    EXPECT_EQ(e[9].kind, InputKind::Foreground);
}

TEST(DesktopInputScript, BadLinesAreReportedWithTheirNumber) {
    // Each row holds a script, the line to blame, counted from 1, and a part of the message. The
    // order checks carry state from line to line: the time of the previous event, whether a finger
    // is down and whether a seed was seen. In the tap row the finger goes up at 50 ms, so a down
    // at 20 ms is refused. The seed 18446744073709551616 is 2^64, one more than 64 bits can hold.
    struct Case {
        const char* text;
        int line;
        const char* fragment;
    } cases[] = {
        {"0 back\n10 jump 1 2\n", 2, "unknown event \"jump\""},
        {"0 tap 1\n", 1, "takes 2 numbers, got 1"},
        {"0 accel 1 2 3 4\n", 1, "takes 3 numbers, got 4"},
        {"0 back\nsoon back\n", 2, "not a number of milliseconds"},
        {"-5 back\n", 1, "negative"},
        {"100 back\n50 menu\n", 2, "comes before"},
        {"0 down 1 x\n", 1, "\"x\" is not a number"},
        {"0 down 1 nan\n", 1, "not a number"},
        {"10\n", 1, "missing"},
        {"0 back\n0 up 1 1\n", 2, "without a finger down"},
        {"0 move 1 1\n", 1, "without a finger down"},
        {"0 down 1 1\n10 down 2 2\n", 2, "already down"},
        // A tap's finger is still down 20 ms later.
        {"0 tap 1 1\n20 down 2 2\n", 2, "already down"},
        {"seed\n", 1, "one non-negative whole number"},
        {"seed -3\n", 1, "one non-negative whole number"},
        {"seed 1.5\n", 1, "one non-negative whole number"},
        {"seed 18446744073709551616\n", 1, "one non-negative whole number"},
        {"seed 1 2\n", 1, "one non-negative whole number"},
        {"seed 1\n0 back\nseed 1\n", 3, "a second seed line"},
    };
    for (const Case& c : cases) {
        auto parsed = parseInputScript(c.text);
        // One bad line refuses the whole script; the good lines before it are not returned.
        ASSERT_FALSE(parsed.script) << c.text;
        EXPECT_EQ(parsed.error.line, c.line) << c.text;
        EXPECT_NE(parsed.error.message.find(c.fragment), std::string::npos) << c.text << " -> " << parsed.error.message;
    }
    EXPECT_EQ((InputScriptError{7, "oops"}.describe("in.txt")), "in.txt:7: oops");
}

TEST(DesktopInputScript, RecordedLinesReadBackAsTheSameEvents) {
    // Times follow frames of a 60 Hz screen, so most have no exact decimal form and test the
    // rounding of the written lines.
    std::vector<InputEvent> events = {
        {16.6667, InputKind::Down, 160.25, 240.5}, {33.3333, InputKind::Move, 161, 241},
        {50, InputKind::Up, 161, 241},            {66.6667, InputKind::Accel, 0.125, -0.5, -0.8575},
        {83.3333, InputKind::Back},                {100, InputKind::Menu},
        {116.6667, InputKind::Background},         {133.3333, InputKind::Foreground},
    };
    std::string text;
    for (const InputEvent& e : events) text += formatInputEvent(e) + "\n";
    // The seed is 2^64 - 1, the largest accepted. Reading it through a double would round it to
    // 2^64, so this also proves that it is parsed as a whole number.
    auto parsed = parseInputScript(formatSeedLine(18446744073709551615ull) + "\n" + text);
    ASSERT_TRUE(parsed.script) << parsed.error.message;
    EXPECT_EQ(parsed.script->seed, 18446744073709551615ull);
    EXPECT_FALSE(parseInputScript(text).script->seed) << "a file without a seed line still reads";
    ASSERT_EQ(parsed.script->events.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const InputEvent& a = events[i];
        const InputEvent& b = parsed.script->events[i];
        EXPECT_EQ(a.kind, b.kind) << i;
        // Written numbers are rounded, so the fields are compared within tolerances. The one for z
        // is tighter than for x and y because z is only used by accelerometer samples, which are
        // small fractions.
        EXPECT_NEAR(a.ms, b.ms, 0.001) << i;
        EXPECT_NEAR(a.x, b.x, 0.01) << i;
        EXPECT_NEAR(a.y, b.y, 0.01) << i;
        EXPECT_NEAR(a.z, b.z, 0.0001) << i;
    }
}

// --- trace -----------------------------------------------------------------------

TEST(DesktopTrace, WritesOneObjectALineInTheDocumentedShape) {
    // Declared before the writer, which keeps a pointer to it: locals are destroyed in reverse
    // order, so the string outlives the writer.
    std::string out;
    TraceWriter trace;
    trace.captureToString(&out);
    trace.scene(16.6666667, {"Menu"});
    // The arguments arrive as finished JSON and are inserted as they are; quoting them again would
    // turn the array into a string.
    trace.host(20, "updateTopScoreLeaderboard", "[\"CgkI\",12]");
    // Money comes before Level in the output as well, so parameters keep the order given and are
    // not sorted by name.
    trace.analytics(30, "Press PAUSE", {{"Money", 100}, {"Level", 3}});
    trace.analytics(31, "Enter Scores menu", {});
    trace.sfx(40, "Sounds/sfx-menu-select.mp3", false, 7);
    trace.music(50, "play", "Sounds/menu.mp3");
    // The quotes and the line break inside the text must be escaped, since a raw line break would
    // split the record over two lines of the trace.
    trace.log(60, "saveData ---- string received: \"1;2;\"\n");
    // Comparing the full text fixes the order of the keys and the number format too: 16.6666667
    // becomes 16.667 and 20 stays without decimals.
    EXPECT_EQ(out,
              "{\"t\":16.667,\"kind\":\"scene\",\"layers\":[\"Menu\"]}\n"
              "{\"t\":20,\"kind\":\"host\",\"method\":\"updateTopScoreLeaderboard\",\"args\":[\"CgkI\",12]}\n"
              "{\"t\":30,\"kind\":\"analytics\",\"event\":\"Press PAUSE\",\"params\":{\"Money\":100,\"Level\":3}}\n"
              "{\"t\":31,\"kind\":\"analytics\",\"event\":\"Enter Scores menu\",\"params\":{}}\n"
              "{\"t\":40,\"kind\":\"sfx\",\"path\":\"Sounds/sfx-menu-select.mp3\",\"loop\":false,\"id\":7}\n"
              "{\"t\":50,\"kind\":\"music\",\"action\":\"play\",\"path\":\"Sounds/menu.mp3\"}\n"
              "{\"t\":60,\"kind\":\"log\",\"text\":\"saveData ---- string received: \\\"1;2;\\\"\\n\"}\n");
}

TEST(DesktopTrace, ADeviceThatFillsUpLeavesOnlyWholeLinesAndSaysWhy) {
    // A file size limit stands in for a full disk: the fourth line is cut by it.
    std::string path = (std::filesystem::temp_directory_path() / ("zq-linefile-" + std::to_string(getpid()))).string();
    // The limit holds for the whole process, so the old one is saved here and put back before
    // other tests write files.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with EFBIG instead and the error can be checked.
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old;
    // Only the soft limit is lowered. An ordinary process may raise that again up to the hard
    // limit, but could not undo a lowered hard limit.
    limit.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    {
        // The inner scope destroys the file object while the limit still holds and before the size
        // is measured.
        LineFile file;
        ASSERT_TRUE(file.open(path));
        // 30 bytes a line: three lines make 90, and the fourth would reach 120, so only 10 of its
        // bytes fit under the limit of 100. Those 10 must not remain in the file, and the fifth
        // write must add nothing either.
        const std::string line = std::string(29, 'x') + "\n";
        for (int i = 0; i < 5; ++i) file.write(line);
        EXPECT_TRUE(file.failed());
        EXPECT_EQ(file.error(), std::strerror(EFBIG));
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(std::filesystem::file_size(path), 90u) << "three whole lines, no part of the fourth";
    std::filesystem::remove(path);
}

TEST(DesktopTrace, AnyTextBecomesAValidJsonString) {
    // The NUL case passes its length, 5, because a string built from the bare literal would end at
    // the NUL. Invalid UTF-8 is replaced byte by byte: the cut sequence E2 82 gives two
    // replacement characters, and so does the overlong C0 AF.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"tab\there", "\"tab\\there\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"0,99 €", "\"0,99 €\""},                    // valid UTF-8 stays as it is
        {"bad \xff byte", "\"bad \xEF\xBF\xBD byte\""},  // a stray byte becomes U+FFFD
        {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"overlong \xC0\xAF", "\"overlong \xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonString(c.in), c.out);
    // At most three decimals, with trailing zeros dropped. -0.0001 rounds to zero and must lose
    // its sign as well, so that "-0" never appears.
    EXPECT_EQ(formatNumber(1000.0 / 60), "16.667");
    EXPECT_EQ(formatNumber(50), "50");
    EXPECT_EQ(formatNumber(-0.0001), "0");
}

// Arguments of the ad network's init call are replaced one for one, so the trace still shows that
// the call was made and with how many arguments. A call to another class keeps its values: the
// string is escaped and the integer is written without quotes.
TEST(DesktopTrace, AdNetworkCredentialsNeverReachTheTrace) {
    engine::RegistryHostBridge::Call init{"com/chartboost/ChartboostManager", "init",
                                          "(Ljava/lang/String;Ljava/lang/String;)V",
                                          {std::string("0123456789abcdef01234567"), std::string("feedface")}, true};
    std::string json = hostArgsJson(init);
    EXPECT_EQ(json.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(json.find("feedface"), std::string::npos);
    EXPECT_EQ(json, "[\"(hidden)\",\"(hidden)\"]");

    engine::RegistryHostBridge::Call other{"com/trelvangames/Zipquarry", "incrementAchievement",
                                           "(Ljava/lang/String;I)V", {std::string("CgkI\"x"), std::int32_t{3}}, true};
    EXPECT_EQ(hostArgsJson(other), "[\"CgkI\\\"x\",3]");
}

// --- command line ------------------------------------------------------------------

TEST(DesktopCommandLine, ReadsEveryFlag) {
    // Values are accepted both as the next argument and after an equals sign, as in --frames=90.
    // The two screenshots are given latest first on purpose.
    auto parsed = parseCommandLine({"--data-dir", "/tmp/d", "--headless", "--seed", "42", "--seconds", "2.5",
                                    "--frames=90", "--input", "in.txt", "--screenshot-at", "900:b.png",
                                    "--screenshot-at", "100:a.png", "--trace", "t.jsonl", "--lang", "es", "--mute",
                                    "--scale", "1.5", "--autoplay", "--record", "r.txt", "--ads",
                                    "--frame-stats", "f.json", "--draw-all"});
    // The error text is printed on failure; without options the reference below would be invalid.
    ASSERT_TRUE(parsed.options) << parsed.error;
    const Options& o = *parsed.options;
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(*o.frames, 90);
    EXPECT_EQ(o.inputFile, "in.txt");
    ASSERT_EQ(o.screenshots.size(), 2u);
    // Both entries must be there before they are indexed. They were given as 900 and 100 and come
    // back as 100 and 900.
    EXPECT_EQ(o.screenshots[0].file, "a.png");  // in time order
    EXPECT_DOUBLE_EQ(o.screenshots[1].ms, 900);
    EXPECT_EQ(o.traceFile, "t.jsonl");
    EXPECT_EQ(o.lang, "es");
    EXPECT_TRUE(o.mute);
    EXPECT_DOUBLE_EQ(o.scale, 1.5);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.recordFile, "r.txt");
    EXPECT_TRUE(o.ads);
    EXPECT_EQ(o.frameStatsFile, "f.json");
    EXPECT_TRUE(o.drawAll);

    auto windowed = parseCommandLine({"--fullscreen"});
    ASSERT_TRUE(windowed.options);
    EXPECT_EQ(windowed.options->display, DisplayMode::Fullscreen);
    // No --scale was given here, so this is the default.
    EXPECT_DOUBLE_EQ(windowed.options->scale, 2);
}

TEST(DesktopCommandLine, RefusesWhatItCannotDo) {
    // The rows cover values outside the accepted set or range, values of the wrong form, flags
    // that end without a value or with an empty one, pairs of display modes that exclude each
    // other, and an unknown flag.
    std::vector<std::vector<std::string>> bad = {
        {"--lang", "fr"},          {"--seed", "-1"},          {"--seconds", "0"},
        {"--frames", "ten"},       {"--screenshot-at", "a.png"}, {"--screenshot-at", "100:"},
        {"--scale", "20"},         {"--trace"},               {"--windowed", "--fullscreen"},
        {"--headless", "--windowed"}, {"--frame-stats"},   {"--frame-stats="}, {"--bogus"},
    };
    for (const auto& args : bad) {
        auto parsed = parseCommandLine(args);
        EXPECT_FALSE(parsed.options) << args[0];
        // A refusal must come with a reason, since that is what the player gets to read.
        EXPECT_FALSE(parsed.error.empty()) << args[0];
    }
    EXPECT_NE(usageText().find("--screenshot-at MS:FILE"), std::string::npos);
}

// --- motion ---------------------------------------------------------------------------

TEST(DesktopMotion, KeysTiltTheDeviceAndLevelItWhenReleased) {
    KeyTilt keys;
    // At rest the device lies on its back: the whole vector, in units of gravity, points along -z.
    EXPECT_EQ(keys.motion(), (Motion{0, 0, -1}));
    keys.setRight(true);
    // Steps take seconds, here one frame at 60 Hz. The tilt moves towards its target over several
    // steps and does not jump there.
    keys.step(1.0 / 60);
    Motion m = keys.motion();
    EXPECT_GT(m.x, 0);
    // Tilting turns the vector without changing its length, so z must shrink in size as x grows.
    EXPECT_NEAR(m.x * m.x + m.y * m.y + m.z * m.z, 1.0, 1e-9);
    // One more second is enough to reach the limit. The exact comparison shows that the tilt stops
    // on kMaxTilt and does not swing around it.
    for (int i = 0; i < 60; ++i) keys.step(1.0 / 60);
    EXPECT_DOUBLE_EQ(keys.motion().x, KeyTilt::kMaxTilt);
    keys.setRight(false);
    keys.setUp(true);
    // The axes move independently: x falls back to exactly 0 while y climbs to its limit in the
    // same steps.
    for (int i = 0; i < 60; ++i) keys.step(1.0 / 60);
    EXPECT_DOUBLE_EQ(keys.motion().x, 0);
    EXPECT_DOUBLE_EQ(keys.motion().y, KeyTilt::kMaxTilt);
    keys.release();
    for (int i = 0; i < 60; ++i) keys.step(1.0 / 60);
    // Exact equality: after release no small remainder may be left on any axis.
    EXPECT_EQ(keys.motion(), (Motion{0, 0, -1}));
}

TEST(DesktopMotion, ADeviceLeftAloneGivesIdenticalSamples) {
    MotionSources sources;
    sources.keys().setLeft(true);
    // Half a second is enough to reach the full tilt, so the extra step below has nothing left to
    // change.
    for (int i = 0; i < 30; ++i) sources.keys().step(1.0 / 60);
    Motion held = sources.current();
    sources.keys().step(1.0 / 60);
    EXPECT_EQ(sources.current(), held);
    // From here the scripted sample hides the keys, and stepping them does not alter what
    // current() returns.
    sources.setScripted({0.01, 0.02, -0.99});
    EXPECT_EQ(sources.current(), (Motion{0.01, 0.02, -0.99}));
    sources.keys().step(1.0 / 60);
    EXPECT_EQ(sources.current(), (Motion{0.01, 0.02, -0.99}));
    sources.playerTookOver();
    // The left key is still held and its tilt was kept underneath, so handing control back gives
    // the earlier sample again.
    EXPECT_EQ(sources.current(), held);
}

TEST(DesktopMotion, ControllerSensorReadsAsThePhoneOnItsBack) {
    // A controller lying level measures the push that holds it up, one gravity along its +y. The
    // conversion divides by gravity and turns that into the phone's -z.
    float level[3] = {0, static_cast<float>(kStandardGravity), 0};
    Motion m = fromControllerSensor(level);
    EXPECT_NEAR(m.x, 0, 1e-6);
    EXPECT_NEAR(m.y, 0, 1e-6);
    EXPECT_NEAR(m.z, -1, 1e-6);
    // Right side down: the push against gravity leans left, the phone reports +x.
    float right[3] = {-0.5f * static_cast<float>(kStandardGravity), 0.866f * static_cast<float>(kStandardGravity), 0};
    // 0.5 and 0.866 are the sine and cosine of 30 degrees, so the vector keeps a length of about
    // one gravity. The sensor's x of -0.5 comes out as +0.5: this axis changes its sign.
    EXPECT_NEAR(fromControllerSensor(right).x, 0.5, 1e-6);
    // Far edge down: the push leans toward the player (+z), the phone reports +y.
    float far[3] = {0, 0.866f * static_cast<float>(kStandardGravity), 0.5f * static_cast<float>(kStandardGravity)};
    // The sensor's z becomes the phone's y, here with its sign kept.
    EXPECT_NEAR(fromControllerSensor(far).y, 0.5, 1e-6);
}
