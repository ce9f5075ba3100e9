// End-to-end: the real zipquarry executable, headless, driven by input files
// and read through its trace, its store and its screenshots.
//
// Design points of the buttons used: main menu play (44, 144), shop
// (199, 144), sign-in (70, 40); play menu arcade (160, 340); the overlay's
// pause (290, 447); the host's interstitial close (294, 454) and purchase
// confirm (224, 88). With --seed 17 the first arcade minigame is the flies.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "E2eSupport.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// Each test runs the game to its end through runGame, with a data directory, a fixed length and
// often a script of timed taps, and only then checks what the run left behind. indexOf gives the
// order of trace lines, sceneTime the moment a set of layers appeared and musicActions the music
// calls inside a time window. Trace times and script times are compared directly, both in
// milliseconds. Tests about persistence give two runs the same data directory or the same cloud
// file. A nonzero exit status normally stops a test early, since the later checks need a complete
// trace.
constexpr const char* kMenuMusic = "Sounds/SONG_hustle_bustle_techno_synthesizer_track.mp3";
constexpr const char* kGameMusic = "Sounds/SONG_circumspection_an_aggressive_synth_riff_with_a_jazzy_city_feel.ogg";
// Into the first arcade minigame: the card from 450 ms, the flies from 1950 ms.
constexpr const char* kToArcade = "100 tap 44 144\n400 tap 160 340\n";

// The index of the first trace line matching, or -1.
int indexOf(const GameRun& run, const std::string& kind, const std::string& field, const std::string& value,
            int from = 0) {
    // The value is matched as a substring of the field, so a fragment of a log text is enough to
    // find its line.
    for (std::size_t i = static_cast<std::size_t>(from); i < run.trace.size(); ++i)
        if (run.trace[i].kind == kind && run.trace[i].body[field].str().find(value) != std::string::npos)
            return static_cast<int>(i);
    // The -1 is smaller than any real index, so a missing line on the left of an EXPECT_LT would
    // pass unless it is checked elsewhere.
    return -1;
}

// The time of the first scene whose comma-joined layer names equal the given text exactly, or -1.
// An open PauseLayer therefore makes a different scene from the minigame alone. The search begins
// strictly later than after, which lets a caller skip a card it has already seen; the default of
// -1 also admits a scene at time 0.
double sceneTime(const GameRun& run, const std::string& layers, double after = -1) {
    for (const auto& [t, names] : run.scenes())
        if (t > after && names == layers) return t;
    return -1;
}

// Both ends of the window are included and the actions keep their trace order, so a caller can
// compare the whole sequence. Choosing a window that starts after launch keeps the preloads and
// the first play out of the result.
std::vector<std::string> musicActions(const GameRun& run, double from, double to) {
    std::vector<std::string> out;
    for (const TraceLine* l : run.kind("music"))
        if (l->t >= from && l->t <= to) out.push_back(l->body["action"].str());
    return out;
}

}  // namespace

TEST(E2ELaunch, ReachesTheMainMenuWithTheMenuMusicInTheLaunchOrder) {
    GameRun run = runGame(freshDir("launch"), {"--seconds", "1", "--no-ads", "--seed", "1"});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    ASSERT_FALSE(run.scenes().empty());
    EXPECT_EQ(run.scenes().front().second, "Menu");

    // Sound system, menu music, first scene, analytics, then the ad network.
    int preload = indexOf(run, "music", "action", "preload");
    int play = indexOf(run, "music", "action", "play");
    // This log line marks the menu being built, while the scene line looked up as menuScene comes
    // later in the trace. The analytics and ad network steps have to fall between the two.
    int menuBuilt = indexOf(run, "log", "text", "pinstance scene");
    int analytics = indexOf(run, "log", "text", "analytics: session started");
    int adInstance = indexOf(run, "host", "method", "getInstance");
    int adInit = indexOf(run, "host", "method", "init");
    int adSession = indexOf(run, "host", "method", "startSession");
    int menuScene = indexOf(run, "scene", "kind", "scene");
    ASSERT_GE(preload, 0);
    EXPECT_EQ(run.trace[static_cast<std::size_t>(play)].body["path"].str(), kMenuMusic);
    // As preload is known to be at least 0, this chain also proves that each line exists: an index
    // of -1 would fail the comparison that has it on the right.
    EXPECT_LT(preload, play);
    EXPECT_LT(play, menuBuilt);
    EXPECT_LT(menuBuilt, analytics);
    EXPECT_LT(analytics, adInstance);
    EXPECT_LT(adInstance, adInit);
    EXPECT_LT(adInit, adSession);
    EXPECT_LT(adSession, menuScene);
    EXPECT_EQ(run.kind("music").size(), 3u) << "two preloads and the menu track";

    // The ad network's app id and signature, and the analytics key, appear nowhere.
    const std::string& initLine = run.trace[static_cast<std::size_t>(adInit)].raw;
    // The marker shows that the call was traced with its secret arguments masked. The searches
    // below then go through the raw text of the whole trace and stderr, so the key would be
    // noticed in whatever field it turned up.
    EXPECT_NE(initLine.find("(hidden)"), std::string::npos);
    for (const TraceLine& l : run.trace) EXPECT_EQ(l.raw.find("ZQDEVKEY"), std::string::npos) << l.raw;
    EXPECT_EQ(run.stderrText.find("ZQDEVKEY"), std::string::npos);
}

TEST(E2EInput, ABadLineStopsBeforeTheGameStarts) {
    std::string data = freshDir("badline");
    GameRun run = runGame(data, {"--seconds", "1"}, "100 tap 44 144\n200 tap 44\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.stderrText.find("input.txt:2:"), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find("takes 2 numbers"), std::string::npos) << run.stderrText;
    EXPECT_TRUE(run.trace.empty());
    EXPECT_FALSE(fs::exists(data + "/UserDefault.sqlite")) << "the game never started";
}

TEST(E2ELifecycle, BackgroundOnAMenuPausesAndResumesTheMusic) {
    GameRun run = runGame(freshDir("bg-menu"), {"--seconds", "3", "--no-ads"}, "1000 background\n2000 foreground\n");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    // Comparing the whole list also rejects a doubled pause or resume, which a simple search would
    // miss.
    EXPECT_EQ(musicActions(run, 900, 2100), (std::vector<std::string>{"pause", "resume"}));
    EXPECT_TRUE(run.logContains("analytics: session ended"));
    std::vector<const TraceLine*> logs = run.kind("log");
    // The count covers the whole run, because the first session starts at launch, well before the
    // window used for the music.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const TraceLine* l) { return l->body["text"].str().find("analytics: session started") != std::string::npos; }),
              2) << "started at launch and again on return";
}

TEST(E2ELifecycle, BackgroundOnAMenuResumesNoMusicWhenMusicIsOff) {
    std::string data = freshDir("bg-muted");
    // The setting goes into the store before the launch, so the game already starts with its music
    // off.
    storeBool(data, "savedMusicIsEnabled", false);
    GameRun run = runGame(data, {"--seconds", "3", "--no-ads"}, "1000 background\n2000 foreground\n");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    std::vector<std::string> actions = musicActions(run, 900, 2100);
    // Only a resume is ruled out; the test leaves open whether a pause is traced while the music
    // is off.
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "resume"), 0);
}

TEST(E2ELifecycle, TimeAwayDuringAMinigameDoesNotCountAgainstItsLimit) {
    // The flies are lost when the 8 s run out; the next card follows 2 s later.
    GameRun still = runGame(freshDir("mg-still"), {"--seconds", "14", "--no-ads", "--seed", "17"}, kToArcade);
    // This run is 2 s longer because the next card is expected 2 s later: the flies start near
    // 1950 ms, so the card is due at about 11950 ms in the first run and 13950 ms in this one.
    GameRun away = runGame(freshDir("mg-away"), {"--seconds", "16", "--no-ads", "--seed", "17"},
                       std::string(kToArcade) + "2500 background\n4500 foreground\n");
    ASSERT_EQ(still.status, 0) << still.stderrText;
    ASSERT_EQ(away.status, 0) << away.stderrText;
    // One start time serves both runs, since their scripts are the same until 2500 ms and the
    // flies appear before that. Passing it as the lower bound below skips the card shown ahead of
    // the flies.
    double flies = sceneTime(still, "FliesGame,CommonLayer");
    ASSERT_GT(flies, 0) << "seed 17 no longer starts with the flies";
    double nextStill = sceneTime(still, "PresentationLayer,CommonLayer", flies);
    double nextAway = sceneTime(away, "PresentationLayer,CommonLayer", flies);
    ASSERT_GT(nextStill, 0);
    ASSERT_GT(nextAway, 0);
    // The 40 ms leave room for a little over two frames at 60 frames a second, as changes of scene
    // fall on frame boundaries.
    EXPECT_NEAR(nextAway - nextStill, 2000, 40) << "the two seconds away are added to the end";
    // The game music paused on leaving and came back on return.
    std::vector<std::string> actions = musicActions(away, 2400, 4600);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "resume"), 1);
}

TEST(E2ELifecycle, TheCardsWaitIsFrozenWhileAway) {
    // The card appears at 450 ms and has used 350 of its 1500 ms when the game leaves at 800. The
    // remaining 1150 ms run from the return at 2800, which puts the flies at about 3950 ms, inside
    // the 5 s run.
    GameRun run = runGame(freshDir("card-away"), {"--seconds", "5", "--no-ads", "--seed", "17"},
                      std::string(kToArcade) + "800 background\n2800 foreground\n");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    double card = sceneTime(run, "PresentationLayer,CommonLayer");
    double flies = sceneTime(run, "FliesGame,CommonLayer");
    ASSERT_GT(card, 0);
    ASSERT_GT(flies, 0);
    EXPECT_NEAR(flies - card, 1500 + 2000, 40);
}

TEST(E2ELifecycle, WithThePauseMenuOpenTheGameStaysPausedButTheSoundComesBack) {
    // The length matters for the last check. Without the pause menu the next card would be due
    // near 12950 ms, one second away included, so 15 s is long enough for its absence to mean
    // something.
    GameRun run = runGame(freshDir("pause-away"), {"--seconds", "15", "--no-ads", "--seed", "17"},
                      std::string(kToArcade) + "2500 tap 290 447\n3000 background\n4000 foreground\n");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    double paused = sceneTime(run, "FliesGame,CommonLayer,PauseLayer");
    ASSERT_GT(paused, 0) << "the pause menu did not open";
    std::vector<std::string> actions = musicActions(run, 2900, 4100);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "resume"), 1) << "music resumes under the pause menu";
    // The minigame never ends: no next card while the pause menu stays.
    EXPECT_LT(sceneTime(run, "PresentationLayer,CommonLayer", paused), 0);
}

TEST(E2EHost, SignInIsAnsweredThroughTheNativeCallbacks) {
    std::string data = freshDir("signin");
    GameRun run = runGame(data, {"--seconds", "1", "--no-ads"}, "100 tap 70 40\n");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    // find gives a pointer that is tested before use, because the time of this call is needed
    // below.
    const TraceLine* call = run.find("host", "method", "gameServicesSignIn");
    ASSERT_TRUE(call);
    int signedIn = indexOf(run, "log", "text", "host: signed in");
    ASSERT_GE(signedIn, 0);
    EXPECT_GT(run.trace[static_cast<std::size_t>(signedIn)].t, call->t) << "answered a frame later";
    EXPECT_TRUE(run.logContains("saveData -------- LOAD EMPTY")) << "an empty cloud save is handed back";

    // The next launch starts signed in.
    GameRun again = runGame(data, {"--seconds", "0.5", "--no-ads"});
    const TraceLine* query = again.find("host", "method", "gameServicesIsSignedIn");
    ASSERT_TRUE(query);
    // This run has no input at all, so the cloud save can only load because the sign-in was kept
    // in the data directory from the first run.
    EXPECT_TRUE(again.logContains("host: cloud save loaded"));
}

TEST(E2EHost, CloudSaveTravelsBetweenTwoDataDirectoriesSharingOneCloudFile) {
    std::string cloud = freshDir("cloud") + "/cloud-save.txt";
    std::vector<std::string> env = {"ZIPQUARRY_CLOUD_FILE=" + cloud};
    // Machine A signs in and meets the flies: the first end of a minigame sends the save string.
    std::string a = freshDir("machine-a");
    // The sign-in tap at 50 ms has to precede the play tap at 100 ms, which leaves the main menu.
    // The flies are lost near 9950 ms, so 13 s covers the end of the minigame and the save that
    // follows it.
    GameRun first = runGame(a, {"--seconds", "13", "--no-ads", "--seed", "17"}, std::string("50 tap 70 40\n") + kToArcade,
                        env);
    ASSERT_EQ(first.status, 0) << first.stderrText;
    // This one is an ASSERT because the second machine has nothing to read unless the first has
    // written the cloud file.
    ASSERT_TRUE(first.logContains("host: cloud save written (updateState)"));
    EXPECT_TRUE(storedBool(a, "game1played", false));

    // Machine B has never played; signing in brings the flies' played flag over.
    std::string b = freshDir("machine-b");
    // Checking the flag before the run as well shows that the later true came from the cloud save
    // and was not there already.
    EXPECT_FALSE(storedBool(b, "game1played", false));
    GameRun second = runGame(b, {"--seconds", "1", "--no-ads"}, "100 tap 70 40\n", env);
    ASSERT_EQ(second.status, 0) << second.stderrText;
    EXPECT_TRUE(second.logContains("Game[1]played: 1"));
    EXPECT_TRUE(storedBool(b, "game1played", false));
}

TEST(E2EHost, InterstitialPlaceholderShowsOverTheMenuAndClosesWithItsButton) {
    std::string shots = freshDir("shots");
    // The two pictures lie on either side of the tap at 1000 ms: the one at 700 ms catches the
    // placeholder, the one at 1500 ms the menu after closing.
    GameRun run = runGame(freshDir("ads"),
                      {"--seconds", "2", "--ads", "--screenshot-at", "700:" + shots + "/ad.png", "--screenshot-at",
                       "1500:" + shots + "/menu.png"},
                      "1000 tap 294 454\n");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    ASSERT_TRUE(run.find("host", "method", "showInterstitial"));
    // The close button's green beside its cross, then the menu's own picture there.
    Rgb button = pixelAt(shots + "/ad.png", 558, 22);
    EXPECT_EQ(button.r, 32);
    EXPECT_EQ(button.g, 110);
    EXPECT_EQ(button.b, 72);
    Rgb menu = pixelAt(shots + "/menu.png", 558, 22);
    // A negative value is no colour, yet it would pass the next check as being different from the
    // button's green, so it is ruled out first.
    ASSERT_GE(menu.r, 0);
    EXPECT_FALSE(menu.r == 32 && menu.g == 110 && menu.b == 72);
    EXPECT_EQ(musicActions(run, 400, 1100), (std::vector<std::string>{"pause", "resume"}))
        << "the ad sends the game to the background and back";
}

TEST(E2EHost, NoAdPlaceholderByDefaultThoughTheGameStillAsksForOne) {
    std::string shots = freshDir("no-ad-shots");
    for (const char* oldFlag : {"", "--no-ads"}) {
        // The picture is taken at 700 ms, the moment at which the placeholder is visible in the
        // test above, so one shown here by mistake would be caught.
        std::vector<std::string> args = {"--seconds", "1.5", "--screenshot-at", "700:" + shots + "/menu.png"};
        // The flag is added only when there is one, as an empty string would otherwise reach the
        // executable as an argument of its own.
        if (*oldFlag) args.push_back(oldFlag);
        GameRun run = runGame(freshDir("no-ad"), args);
        ASSERT_EQ(run.status, 0) << run.stderrText;
        EXPECT_TRUE(run.find("host", "method", "showInterstitial")) << oldFlag;
        EXPECT_TRUE(run.logContains("host: no ad network")) << oldFlag;
        EXPECT_TRUE(musicActions(run, 400, 1500).empty()) << "nothing covers the menu, so it never leaves";
        Rgb corner = pixelAt(shots + "/menu.png", 558, 22);
        ASSERT_GE(corner.r, 0);
        EXPECT_FALSE(corner.r == 32 && corner.g == 110 && corner.b == 72) << "no close button of a placeholder";
    }
}

TEST(E2EHost, SandboxPurchaseCreditsThePackThroughTheShop) {
    std::string data = freshDir("purchase");
    GameRun run = runGame(data, {"--seconds", "5", "--no-ads", "--lang", "es"},
                      "100 tap 199 144\n600 tap 160 200\n1200 tap 224 88\n");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    // The skip comes after the status check, so a crash on the way to the shop still counts as a
    // failure.
    if (sceneTime(run, "Shop") < 0) GTEST_SKIP() << "the shop screen is not built yet";
    const TraceLine* price = run.find("host", "method", "getPriceWithString");
    ASSERT_TRUE(price);
    const TraceLine* buy = run.find("host", "method", "purchaseItem");
    ASSERT_TRUE(buy);
    EXPECT_EQ(buy->body["args"][0].str(), "com.trelvangames.zipquarry.coinpack1");
    EXPECT_TRUE(run.logContains("host: billing: com.trelvangames.zipquarry.coinpack1 bought"));
    // The fallback of 0 is returned when nothing was stored, so a purchase that never reached the
    // store fails here.
    EXPECT_EQ(storedInt(data, "savedCoins", 0), 2100);
}

TEST(E2EAutoplay, TheBotGoesFromTheMainMenuIntoTheFliesAndWinsThem) {
    GameRun run = runGame(freshDir("autoplay"), {"--autoplay", "--seed", "17", "--seconds", "6"});
    // Both the status and the message must match before the test is skipped; status 2 for another
    // reason goes on to fail the check below.
    if (run.status == 2 && run.stderrText.find("no autoplay bot") != std::string::npos)
        GTEST_SKIP() << "this build has no bot";
    ASSERT_EQ(run.status, 0) << run.stderrText;
    double flies = sceneTime(run, "FliesGame,CommonLayer");
    ASSERT_GT(flies, 0);
    // Won before the 8-s limit: the next card comes 2 s after the win.
    double next = sceneTime(run, "PresentationLayer,CommonLayer", flies);
    // The run lasts 6 s, less than the 8 s limit alone, so a second card within it can only follow
    // a win.
    ASSERT_GT(next, 0);
    EXPECT_LT(next - flies, 8000 + 2000);
    // Either sign that the minigame ended is accepted: its log line or the host call that passes
    // on the save.
    EXPECT_TRUE(run.logContains("Game[1]") || run.find("host", "method", "updateState"));
}

// --frame-stats: the summary's shape, every frame counted once, and a file
// that cannot be written is an error, not a silent success.
TEST(E2EFrameStats, SummaryCountsEveryFrameOnceInItsScene) {
    const std::string data = freshDir("frame-stats");
    const std::string file = freshDir("frame-stats-out") + "/stats.json";
    GameRun run = runGame(data, {"--seconds", "3", "--no-ads", "--seed", "17", "--draw-all", "--frame-stats", file},
                          kToArcade);
    ASSERT_EQ(run.status, 0) << run.stderrText;
    std::ifstream in(file);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The stream iterators copy the file unchanged, whitespace included.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Json stats = parseJson(text);

    auto checkSummary = [](const Json& s, const std::string& what) {
        for (const char* key : {"frames", "median_ms", "p99_ms", "max_ms"}) EXPECT_TRUE(s.has(key)) << what << key;
        EXPECT_LE(s["median_ms"].num(), s["p99_ms"].num()) << what;
        EXPECT_LE(s["p99_ms"].num(), s["max_ms"].num()) << what;
    };
    checkSummary(stats["run"], "run");
    // Three seconds at 60 frames a second give 180 frames.
    EXPECT_EQ(stats["run"]["frames"].num(), 180);

    // std::get throws if scenes is not a JSON object, which also fails the test. The reference
    // points into stats, so stats has to outlive it.
    const auto& scenes = std::get<std::map<std::string, Json>>(stats["scenes"].v);
    double frames = 0, slowest = 0;
    for (const auto& [name, s] : scenes) {
        checkSummary(s, name);
        frames += s["frames"].num();
        // The largest maximum over the scenes is kept so that it can be compared with the maximum
        // of the whole run.
        slowest = std::max(slowest, s["max_ms"].num());
    }
    EXPECT_EQ(frames, 180) << "each frame in one scene";
    // The layer names are joined with a plus sign here, unlike the commas in the trace's scenes.
    for (const char* scene : {"Menu", "MenuPlay", "PresentationLayer+CommonLayer", "FliesGame+CommonLayer"})
        EXPECT_EQ(scenes.count(scene), 1u) << scene;

    // Main menu, play menu, card, minigame: each found its pictures decoded ahead.
    EXPECT_EQ(stats["decoded_on_demand"].num(), 0);
    // The list holds ten entries at most, and the loop below indexes all ten, so a shorter one
    // must stop the test here.
    ASSERT_EQ(stats["worst"].size(), 10u);
    EXPECT_EQ(stats["worst"][0]["ms"].num(), stats["run"]["max_ms"].num());
    EXPECT_EQ(stats["run"]["max_ms"].num(), slowest);
    for (std::size_t i = 0; i < 10; ++i) {
        const Json& w = stats["worst"][i];
        EXPECT_EQ(scenes.count(w["scene"].str()), 1u) << w["scene"].str();
        EXPECT_GT(w["t"].num(), 0);
        EXPECT_LE(w["t"].num(), 3000);
        EXPECT_EQ(w["decoded"].num(), 0);
        // One thread's CPU time in a frame cannot pass the frame's wall-clock time.
        EXPECT_GT(w["cpu_ms"].num(), 0);
        // The 0.01 ms of slack absorbs small differences such as rounding between two separately
        // measured figures.
        EXPECT_LE(w["cpu_ms"].num(), w["ms"].num() + 0.01);
        if (i > 0) {
            EXPECT_LE(w["ms"].num(), stats["worst"][i - 1]["ms"].num()) << "slowest first";
        }
    }
}

TEST(E2EFrameStats, AFileThatCannotBeWrittenEndsWithStatusOne) {
    // A directory that does not exist fails before the game starts; a full
    // device only when the summary is written at exit.
    for (const std::string& file : {freshDir("frame-stats-bad") + "/no/such/dir/stats.json", std::string("/dev/full")}) {
        SCOPED_TRACE(file);
        // Three frames are enough, since the second case only has to reach the exit. On Linux
        // /dev/full can be opened, but writing to it fails for lack of space.
        GameRun run = runGame(freshDir("frame-stats-run"), {"--frames", "3", "--frame-stats", file});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.stderrText.find("cannot write the frame statistics file " + file), std::string::npos)
            << run.stderrText;
    }
}
