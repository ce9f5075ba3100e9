// End-to-end: the host's own controls through the real program, headless:
// the navigation strip (--strip: Back, Quit behind a confirmation), a right
// click and Esc, F1's controls, the tilt hint on the cards of the minigames
// played by tilting, the first-run hint, and a gamepad played through SDL's
// virtual joystick (pad- lines of the input file).
//
// With --strip at the default scale the surface is 640 x 1004: the game's
// 640 x 960 above, the strip's 44 pixels below, whose buttons sit at design
// y -11: Back (6..74), Quit (216..280) and "?" (286..316) in x. The quit
// question's Cancel is (96, 88), its Quit (224, 88). In the collection the
// minigames' thumbnails are at x 80, 160, 240 in rows y 350, 240, 130.
#include <gtest/gtest.h>

#include <filesystem>

#include "E2eSupport.h"

using namespace e2e;

namespace {

constexpr const char* kToPlayMenu = "300 tap 44 144\n";
constexpr const char* kStripBack = "40 -11";
constexpr const char* kStripQuit = "248 -11";

double sceneTime(const GameRun& run, const std::string& layers, double after = -1) {
    for (const auto& [t, names] : run.scenes())
        if (t > after && names == layers) return t;
    return -1;
}

std::vector<std::string> hints(const GameRun& run) {
    std::vector<std::string> out;
    for (const TraceLine* l : run.kind("log"))
        if (l->body["text"].str().rfind("host: hint: ", 0) == 0) out.push_back(l->body["text"].str().substr(12));
    return out;
}

bool reddish(Rgb c) { return c.r > 200 && c.g < 150 && c.b < 150; }

std::string show(Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

}  // namespace

TEST(E2EHostControls, StripBackAndARightClickLeaveThePlayMenuForTheMainMenu) {
    for (const std::string& back : {std::string("tap ") + kStripBack, std::string("rightclick 160 240")}) {
        GameRun run = runGame(freshDir("strip-back"), {"--strip", "--seconds", "2"},
                              std::string(kToPlayMenu) + "1000 " + back + "\n");
        ASSERT_EQ(run.status, 0) << run.stderrText;
        const double play = sceneTime(run, "MenuPlay");
        ASSERT_GT(play, 0) << back;
        EXPECT_GE(sceneTime(run, "Menu", play), 1000) << back;
    }
}

TEST(E2EHostControls, QuitOnTheStripAsksFirstAndEndsTheRunWhenConfirmed) {
    // Had the run gone on, the tap at 2000 ms would open the play menu.
    GameRun quit = runGame(freshDir("strip-quit"), {"--strip", "--seconds", "5", "--lang", "es"},
                           std::string("500 tap ") + kStripQuit + "\n1000 tap 224 88\n2000 tap 44 144\n");
    ASSERT_EQ(quit.status, 0) << quit.stderrText;
    EXPECT_TRUE(quit.logContains("host: asks whether to quit"));
    EXPECT_TRUE(quit.logContains("host: quit confirmed"));
    EXPECT_LT(sceneTime(quit, "MenuPlay"), 0) << "the run ends at the confirmation, not at --seconds";

    GameRun cancel = runGame(freshDir("strip-cancel"), {"--strip", "--seconds", "3"},
                             std::string("500 tap ") + kStripQuit + "\n1000 tap 96 88\n2000 tap 44 144\n");
    ASSERT_EQ(cancel.status, 0) << cancel.stderrText;
    EXPECT_TRUE(cancel.logContains("host: quit cancelled"));
    EXPECT_GT(sceneTime(cancel, "MenuPlay"), 2000);
}

TEST(E2EHostControls, EscAsksToQuitOnTheMainMenuOnlyAndIsBackElsewhere) {
    GameRun menu = runGame(freshDir("esc-menu"), {"--seconds", "3"}, "500 escape\n1000 escape\n2000 tap 44 144\n");
    ASSERT_EQ(menu.status, 0) << menu.stderrText;
    EXPECT_TRUE(menu.logContains("host: asks whether to quit"));
    EXPECT_TRUE(menu.logContains("host: quit cancelled")) << "a second Esc closes the question";
    EXPECT_GT(sceneTime(menu, "MenuPlay"), 2000);

    GameRun play = runGame(freshDir("esc-play"), {"--seconds", "2"}, std::string(kToPlayMenu) + "1000 escape\n");
    ASSERT_EQ(play.status, 0) << play.stderrText;
    EXPECT_FALSE(play.logContains("host: asks whether to quit"));
    EXPECT_GE(sceneTime(play, "Menu", sceneTime(play, "MenuPlay")), 1000);
}

TEST(E2EHostControls, TheStripIsOutsideTheGameAndHeadlessRunsLeaveItOutUnlessAsked) {
    std::string shots = freshDir("strip-shots");
    GameRun plain = runGame(freshDir("strip-none"), {"--seconds", "1", "--screenshot-at", "500:" + shots + "/plain.png"});
    ASSERT_EQ(plain.status, 0) << plain.stderrText;
    EXPECT_GE(pixelAt(shots + "/plain.png", 10, 959).r, 0);
    EXPECT_LT(pixelAt(shots + "/plain.png", 10, 990).r, 0) << "640 x 960, no strip";

    GameRun strip = runGame(freshDir("strip-shown"),
                            {"--strip", "--seconds", "1", "--screenshot-at", "500:" + shots + "/strip.png"});
    ASSERT_EQ(strip.status, 0) << strip.stderrText;
    Rgb band = pixelAt(shots + "/strip.png", 300, 999);
    EXPECT_EQ(band.r, 24);
    EXPECT_EQ(band.g, 24);
    EXPECT_EQ(band.b, 28);
    // The game's own frame is the same picture above the strip (and the first-run hint's banner).
    for (auto [x, y] : {std::pair{100, 100}, std::pair{320, 480}, std::pair{630, 700}}) {
        Rgb a = pixelAt(shots + "/plain.png", x, y), b = pixelAt(shots + "/strip.png", x, y);
        EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b)
            << x << "," << y << ": " << a.r << "," << a.g << "," << a.b << " and " << b.r << "," << b.g << "," << b.b;
    }
    // The strip adds nothing to the game's trace but the host's hint of it.
    auto gameLines = [](const GameRun& run) {
        std::vector<std::string> out;
        for (const TraceLine& l : run.trace)
            if (l.kind != "log" || (l.body["text"].str().rfind("host: hint", 0) != 0 &&
                                    l.body["text"].str().rfind("desktop: screenshot", 0) != 0 &&
                                    l.body["text"].str().find("0x") == std::string::npos))
                out.push_back(l.kind + (l.kind == "log" ? l.body["text"].str() : ""));
        return out;
    };
    EXPECT_EQ(gameLines(plain), gameLines(strip));
}

TEST(E2EHostControls, F1ListsTheControlsOutsideAMinigameAndIsTheMenuKeyInOne) {
    std::string shots = freshDir("f1-shots");
    GameRun menu = runGame(freshDir("f1-menu"), {"--seconds", "2", "--screenshot-at", "900:" + shots + "/c.png"},
                           "500 f1\n1500 tap 160 88\n");
    ASSERT_EQ(menu.status, 0) << menu.stderrText;
    EXPECT_TRUE(menu.logContains("host: shows the controls"));
    Rgb header = pixelAt(shots + "/c.png", 40, 150);  // the panel's green title bar
    EXPECT_EQ(header.g, 110) << header.r << "," << header.g << "," << header.b;

    // In the first arcade minigame (the flies with this seed) F1 opens the pause menu.
    GameRun game = runGame(freshDir("f1-game"), {"--seconds", "4", "--seed", "17"},
                           "100 tap 44 144\n400 tap 160 340\n3000 f1\n");
    ASSERT_EQ(game.status, 0) << game.stderrText;
    EXPECT_FALSE(game.logContains("host: shows the controls"));
    EXPECT_GE(sceneTime(game, "FliesGame,CommonLayer,PauseLayer"), 3000);
}

TEST(E2EHostControls, TheTiltHintShowsOnTheCardsOfTheTiltedMinigamesOnly) {
    struct Case {
        int id;
        const char* thumbnail;
        bool hinted;
    };
    for (const Case& c : {Case{1, "80 350", false}, Case{3, "240 350", true}, Case{7, "80 130", true}}) {
        for (const char* lang : {"en", "es"}) {
            std::string data = freshDir("tilt-hint");
            storeBool(data, "game" + std::to_string(c.id) + "played", true);
            GameRun run = runGame(data, {"--seconds", "2.5", "--lang", lang},
                                  std::string(kToPlayMenu) + "800 tap 160 220\n1300 tap " + c.thumbnail + "\n");
            ASSERT_EQ(run.status, 0) << run.stderrText;
            ASSERT_GT(sceneTime(run, "PresentationLayer,CommonLayer"), 0) << c.id;
            std::vector<std::string> shown = hints(run);
            if (!c.hinted) {
                EXPECT_TRUE(shown.empty()) << c.id << ": " << shown.front();
                continue;
            }
            ASSERT_EQ(shown.size(), 1u) << c.id;
            EXPECT_EQ(shown[0], std::string(lang) == "es" ? "Flechas o WASD: inclinar · F2: inclinar con el ratón"
                                                          : "Arrow keys or WASD tilt · F2: tilt with the mouse");
        }
    }
}

TEST(E2EHostControls, TheFirstRunHintShowsOncePerDataFolder) {
    std::string data = freshDir("first-run");
    GameRun first = runGame(data, {"--strip", "--seconds", "1"});
    ASSERT_EQ(first.status, 0) << first.stderrText;
    ASSERT_EQ(hints(first).size(), 1u);
    EXPECT_NE(hints(first)[0].find("right click"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(data + "/host/hints.txt"));
    GameRun again = runGame(data, {"--strip", "--seconds", "1"});
    ASSERT_EQ(again.status, 0) << again.stderrText;
    EXPECT_TRUE(hints(again).empty());
}

TEST(E2EHostControls, TheFirstRunHintCoversNothingOfTheMainMenuAPlayerNeeds) {
    // The same seeded main menu without the strip and with it (and so with the first-run hint),
    // while the hint shows (1 s) and after its six seconds (7 s), in both languages.
    auto differing = [](const std::string& a, const std::string& b, const std::vector<std::pair<int, int>>& at) {
        std::vector<Rgb> pa = pixelsAt(a, at), pb = pixelsAt(b, at);
        std::size_t n = 0;
        for (std::size_t i = 0; i < at.size(); ++i)
            if (pa[i].r < 0 || pa[i].r != pb[i].r || pa[i].g != pb[i].g || pa[i].b != pb[i].b) ++n;
        return n;
    };
    // The menu's buttons and, below them, the sign-in button and its text (pixels 600..958 of 960).
    std::vector<std::pair<int, int>> needed;
    for (int y = 600; y < 960; y += 6)
        for (int x = 2; x < 640; x += 8) needed.push_back({x, y});
    // The frame's side edges beside the hint: a line too long for the game would run out there.
    std::vector<std::pair<int, int>> edges;
    for (int y = 534; y <= 574; y += 4)
        for (int x : {0, 4, 8, 12, 627, 631, 635, 639}) edges.push_back({x, y});
    const std::vector<std::pair<int, int>> band = {{160, 554}, {320, 554}, {480, 554}};

    for (const std::string lang : {"en", "es"}) {
        std::string shots = freshDir("first-run-shots");
        auto args = [&](const std::string& name, bool strip) {
            std::vector<std::string> a = {"--seconds", "7.5", "--seed", "5", "--lang", lang, "--screenshot-at",
                                          "1000:" + shots + "/" + name + "-1.png", "--screenshot-at",
                                          "7000:" + shots + "/" + name + "-7.png"};
            if (strip) a.push_back("--strip");
            return a;
        };
        GameRun plain = runGame(freshDir("first-run-plain"), args("plain", false));
        ASSERT_EQ(plain.status, 0) << plain.stderrText;
        GameRun strip = runGame(freshDir("first-run-strip"), args("strip", true));
        ASSERT_EQ(strip.status, 0) << strip.stderrText;
        ASSERT_EQ(hints(strip).size(), 1u) << lang;
        const std::string p1 = shots + "/plain-1.png", s1 = shots + "/strip-1.png";

        EXPECT_EQ(differing(p1, s1, needed), 0u) << lang << ": the hint covers the menu's buttons or sign-in text";
        EXPECT_EQ(differing(p1, s1, edges), 0u) << lang << ": the hint's line runs out of the game's frame";
        // It shows, in the band between the title and the buttons, and is gone after its six seconds.
        EXPECT_EQ(differing(p1, s1, band), band.size()) << lang;
        const Rgb shown = pixelAt(s1, 480, 554);
        EXPECT_LT(shown.r + shown.g + shown.b, 200) << lang << ": the banner's dark box: " << show(shown);
        EXPECT_EQ(differing(shots + "/plain-7.png", shots + "/strip-7.png", band), 0u) << lang;
    }
}

TEST(E2EHostControls, AVirtualGamepadTiltsTheBallAndTapsAButton) {
    // The right stick takes the pointer from the middle onto the play button; A taps it; B is back.
    GameRun menus = runGame(freshDir("pad-menus"), {"--seconds", "3"},
                            "200 pad-connect\n300 pad-right -1 -0.83\n600 pad-right 0 0\n"
                            "700 pad-press a\n760 pad-release a\n1500 pad-press b\n1550 pad-release b\n"
                            "2000 pad-disconnect\n");
    ASSERT_EQ(menus.status, 0) << menus.stderrText;
    EXPECT_TRUE(menus.logContains("desktop: gamepad connected"));
    const double play = sceneTime(menus, "MenuPlay");
    EXPECT_GT(play, 700);
    EXPECT_LT(play, 1000);
    EXPECT_GE(sceneTime(menus, "Menu", play), 1500) << "B is back";
    EXPECT_TRUE(menus.logContains("desktop: gamepad disconnected"));

    // Roll the ball from the collection; the left stick pushed right rolls the ball to the right edge.
    std::string data = freshDir("pad-ball"), shots = freshDir("pad-ball-shots");
    storeBool(data, "game7played", true);
    GameRun ball = runGame(data,
                           {"--seconds", "4.5", "--screenshot-at", "3400:" + shots + "/before.png", "--screenshot-at",
                            "4400:" + shots + "/after.png"},
                           std::string(kToPlayMenu) + "800 tap 160 220\n1300 tap 80 130\n1400 pad-connect\n"
                                                      "3500 pad-left 1 0\n");
    ASSERT_EQ(ball.status, 0) << ball.stderrText;
    ASSERT_GT(sceneTime(ball, "AccelerometerBallGame,CommonLayer"), 0);
    std::vector<std::string> shown = hints(ball);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Left stick or D-pad tilts · F2: tilt with the mouse") << "with a pad, the hint names the stick";
    const Rgb start = pixelAt(shots + "/before.png", 320, 140), left = pixelAt(shots + "/after.png", 320, 140),
              edge = pixelAt(shots + "/after.png", 565, 140);
    EXPECT_TRUE(reddish(start)) << "the ball starts at the top's middle: " << show(start);
    EXPECT_FALSE(reddish(left)) << show(left);
    EXPECT_TRUE(reddish(edge)) << "and lies at the right edge: " << show(edge);
}

TEST(E2EHostControls, ARecordingOfTheHostsControlsReplaysTheSameRun) {
    // The strip's Back, Esc's quit question and its Cancel, F1's list closed, a right click, a pad's B.
    const std::string input = std::string(kToPlayMenu) + "800 tap " + kStripBack + "\n1300 escape\n1700 tap 96 88\n" +
                              "2200 f1\n2700 tap 160 88\n3200 tap 44 144\n3700 rightclick 10 10\n" +
                              "4200 tap 44 144\n4600 pad-press b\n4650 pad-release b\n";
    std::string dir = freshDir("host-record");
    const std::string recording = dir + "/recorded.txt";
    GameRun first = runGame(freshDir("host-record-1"), {"--strip", "--seconds", "5", "--record", recording}, input);
    ASSERT_EQ(first.status, 0) << first.stderrText;
    GameRun again = runGame(freshDir("host-record-2"), {"--strip", "--seconds", "5", "--input", recording});
    ASSERT_EQ(again.status, 0) << again.stderrText;
    auto scenes = [](const GameRun& run) {
        std::vector<std::string> out;
        for (const auto& [t, names] : run.scenes()) out.push_back(std::to_string(static_cast<int>(t)) + " " + names);
        return out;
    };
    EXPECT_EQ(scenes(first), scenes(again));
    EXPECT_EQ(scenes(first).size(), 7u) << ::testing::PrintToString(scenes(first));
    EXPECT_TRUE(again.logContains("host: quit cancelled"));
    EXPECT_TRUE(again.logContains("host: shows the controls"));
}
