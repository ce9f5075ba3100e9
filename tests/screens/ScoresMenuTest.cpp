// The scores menu on the headless stage, with a host whose sign-in state the
// test sets: the two layouts, the host's sign-in reports on and off stage,
// the once-a-second connection check, each button's host call or screen,
// and the back key.
#include <string>

#include "ScreenTestSupport.h"
#include "app/HostCallbacks.h"
#include "core/GameManager.h"
#include "screens/LeaderboardsMenu.h"
#include "screens/Menu.h"
#include "screens/PlayersScores.h"
#include "screens/ScoresMenu.h"

using namespace screentest;

namespace {

constexpr const char* kSelect = "Sounds/sfx-menu-select.mp3";
constexpr const char* kBack = "Sounds/sfx-menu-back.mp3";
// Centres of the buttons in stage points. The layout test checks them and the other tests tap
// them, so a button that moves has to be changed here too.
constexpr engine::Vec2 kYourScores{160, 371}, kAchievements{160, 262}, kSignIn{160, 230}, kLeaderboards{160, 154};

class ScreenScores : public ScreenTest {
protected:
    // The base set-up has to come first, since it makes the stage whose host is used here. The
    // registered function captures the fixture and reads hostSignedIn at each call, so a test can
    // change the host's answer in mid-run by setting the flag, without registering again.
    void SetUp() override {
        ScreenTest::SetUp();
        stage->host().registerStatic("com/trelvangames/Zipquarry", "gameServicesIsSignedIn", "()Z",
                                     [this](const auto&) { return engine::HostValue{hostSignedIn}; });
    }
    // Builds a new scores menu, puts it in place of whatever is running and lets one frame pass.
    // The result is null when the running scene's first child is not a ScoresMenu.
    ScoresMenu* showScores() {
        show(ScoresMenu::scene());
        return screenAs<ScoresMenu>();
    }
    // Looks a button up by its normal picture in the current language, searching the tree again at
    // each call. No pointer is kept, so the finders built on it still work after the screen has
    // been rebuilt. Hidden buttons are found as well, which the visibility checks rely on.
    engine::MenuItemImage* item(const std::string& pattern) { return itemWithPicture(screen(), withLanguage(pattern)); }
    engine::MenuItemImage* achievements() { return item("Menus/highScoresMenu/achievementsButton%s.png"); }
    engine::MenuItemImage* leaderboards() { return item("Menus/highScoresMenu/leaderboardButton%s.png"); }
    engine::MenuItemImage* signIn() { return item("Menus/mainMenu/Signin_%s.png"); }
    // The label is found by its exact text in the current dictionary, so the language has to be
    // set before the screen is built and left alone until the check.
    engine::LabelTTF* loginNeeded() {
        return findLabel(screen(), GameManager::singleton()->getCurrentDictionary()->stringForKey("googleLoginNeeded"));
    }
    // All four nodes have to exist in both states, because signing in or out changes only their
    // visibility. A failed ASSERT leaves this helper but not the test that called it, so the test
    // runs on after a missing node has been reported.
    void expectSignedInLayout(bool signedIn) {
        ASSERT_NE(achievements(), nullptr);
        ASSERT_NE(leaderboards(), nullptr);
        ASSERT_NE(signIn(), nullptr);
        ASSERT_NE(loginNeeded(), nullptr);
        EXPECT_EQ(achievements()->isVisible(), signedIn);
        EXPECT_EQ(leaderboards()->isVisible(), signedIn);
        EXPECT_EQ(signIn()->isVisible(), !signedIn);
        EXPECT_EQ(loginNeeded()->isVisible(), !signedIn);
        EXPECT_EQ(screenAs<ScoresMenu>()->areServicesShown(), signedIn);
    }

    // What the host answers when asked. Setting it tells the screen nothing: the change is seen
    // through a HostCallbacks report, the periodic check or a new build of the screen.
    bool hostSignedIn = false;
};

TEST_F(ScreenScores, LayoutInBothLanguagesAndBothSignInStates) {
    for (int language : {1, 2}) {
        for (bool signedIn : {false, true}) {
            SCOPED_TRACE(std::to_string(language) + (signedIn ? " signed in" : " signed out"));
            // Language and sign-in state are both set before the scene is built, since the new
            // screen takes its pictures and its first layout from them.
            GameManager::singleton()->setOptionsLanguage(language);
            hostSignedIn = signedIn;
            ScoresMenu* scores = showScores();
            ASSERT_NE(scores, nullptr);
            EXPECT_TRUE(scores->isKeypadEnabled());
            expectSignedInLayout(signedIn);

            auto background = spritesShowing(scores, "Menus/otherMenus/background.png");
            ASSERT_EQ(background.size(), 1u);
            EXPECT_EQ(background[0]->getPosition(), engine::Vec2(160, 240));
            EXPECT_EQ(background[0]->getZOrder(), 0);

            // The names stop before the extension so that the pressed picture can be derived from
            // the same entry: yourScores%s gives yourScores%s.png and yourScores%sPressed.png.
            const std::pair<std::string, engine::Vec2> buttons[] = {
                {"Menus/highScoresMenu/yourScores%s", kYourScores},
                {"Menus/highScoresMenu/achievementsButton%s", kAchievements},
                {"Menus/highScoresMenu/leaderboardButton%s", kLeaderboards}};
            for (const auto& [base, at] : buttons) {
                engine::MenuItemImage* button = item(base + ".png");
                ASSERT_NE(button, nullptr) << base;
                EXPECT_EQ(onScreen(button), at) << base;
                EXPECT_TRUE(shows(button->pressedImage(), withLanguage(base + "Pressed.png"))) << base;
                // The button hangs in a menu node, and it is that parent which carries the drawing
                // order above the background.
                EXPECT_EQ(button->getParent()->getZOrder(), 1);
            }
            EXPECT_EQ(onScreen(signIn()), kSignIn);
            // The sign-in pictures put the language after the word Pressed, so they don't fit the
            // table above and are checked on their own.
            EXPECT_TRUE(shows(signIn()->pressedImage(), withLanguage("Menus/mainMenu/Signin_Pressed_%s.png")));

            engine::LabelTTF* text = loginNeeded();
            EXPECT_EQ(text->getPosition(), engine::Vec2(160, 145));
            EXPECT_EQ(text->getFontName(), "Fonts/DroidSans.ttf");
            EXPECT_FLOAT_EQ(text->getFontSize(), 16);
            EXPECT_FLOAT_EQ(text->getBoxWidth(), 190);
            EXPECT_EQ(text->getAlignment(), engine::TextAlignment::Center);
            EXPECT_EQ(text->getColor(), (engine::Color3B{50, 50, 50}));
            EXPECT_EQ(text->getZOrder(), 1);
        }
    }
}

// A hidden button must not react to a tap at its place. The event list has to stay empty, so the
// visible sign-in button, 32 points below the achievements button's centre, must not take that tap
// either.
TEST_F(ScreenScores, SignedOutTheOnlineButtonsCannotBePressed) {
    showScores();
    stage->tap(kAchievements);
    stage->tap(kLeaderboards);
    // Gives a tap that was wrongly accepted time to change the screen before the checks below.
    stage->advanceSeconds(0.5);
    EXPECT_NE(screenAs<ScoresMenu>(), nullptr);
    EXPECT_EQ(hostCalls("showAchievements"), 0);
    EXPECT_EQ(soundsPlayed(kSelect), 0);
    EXPECT_TRUE(stage->analytics().events.empty());
}

TEST_F(ScreenScores, HostReportsSwitchTheButtonsWhileOnStage) {
    ScoresMenu* scores = showScores();
    ASSERT_EQ(ScoresMenu::Instance(), scores);
    expectSignedInLayout(false);

    // The host's answer is changed before the report. Otherwise the next periodic check would find
    // the host signed out and turn the layout back.
    hostSignedIn = true;
    HostCallbacks::notifyLoginHasSucceeded();
    expectSignedInLayout(true);
    // Long enough for two of the once-a-second checks, which must leave a screen alone whose host
    // is still signed in.
    stage->advanceSeconds(2.5);
    expectSignedInLayout(true);

    hostSignedIn = false;
    HostCallbacks::notifyLogoutHasSucceeded();
    expectSignedInLayout(false);
}

TEST_F(ScreenScores, ALostConnectionTurnsTheScreenBackWithinASecond) {
    hostSignedIn = true;
    showScores();
    stage->advanceSeconds(0.5);
    hostSignedIn = false;  // dropped by the service, no sign-out report
    // Half a second in, no check is due yet, so the old layout is still up although the host would
    // already answer no.
    expectSignedInLayout(true);
    // Together with the first wait this makes 1.1 seconds, just past the first check.
    stage->advanceSeconds(0.6);
    expectSignedInLayout(false);
}

// The periodic check works in one direction: it can take the online buttons away but does not
// bring them back. Three checks pass here with the host signed in, and the signed-out layout stays
// until a report arrives or a new screen asks while it is built.
TEST_F(ScreenScores, AConnectionWithoutReportShowsNothingUntilTheScreenIsBuiltAgain) {
    showScores();
    hostSignedIn = true;
    stage->advanceSeconds(3.5);
    expectSignedInLayout(false);
    EXPECT_GE(hostCalls("gameServicesIsSignedIn"), 1) << "the check asks the host";
    showScores();
    expectSignedInLayout(true);
}

TEST_F(ScreenScores, HostReportsReachNoScoresMenuOffStage) {
    showScores();
    stage->tap(kYourScores);
    // The extra frame after the scene change lets the old menu be released, so the reports below
    // would meet a dangling pointer if Instance still held one.
    stage->advanceFrames(2);
    ASSERT_NE(screenAs<PlayersScores>(), nullptr);
    EXPECT_EQ(ScoresMenu::Instance(), nullptr);
    HostCallbacks::notifyLoginHasSucceeded();  // must not reach the freed layer
    HostCallbacks::notifyLogoutHasSucceeded();

    // Built but never shown: dropped by the pool, and its pointer with it.
    ScoresMenu::scene();
    ASSERT_NE(ScoresMenu::Instance(), nullptr);
    stage->advanceFrames(2);
    EXPECT_EQ(ScoresMenu::Instance(), nullptr);
    HostCallbacks::notifyLoginHasSucceeded();

    // One scores menu replacing another keeps the pointer: the leaving one clears only its own.
    showScores();
    ScoresMenu* second = showScores();
    // Leaves the outgoing menu another frame to go, so that a pointer it wrongly cleared on its
    // way out would show up in the next check.
    stage->advanceFrames(1);
    EXPECT_EQ(ScoresMenu::Instance(), second);
}

TEST_F(ScreenScores, CoveredAndUncoveredItTakesReportsAndChecksAgain) {
    hostSignedIn = true;
    ScoresMenu* scores = showScores();
    // Pushing keeps the scores menu alive underneath, unlike replacing it, so the same object has
    // to take up its pointer and its check again after the pop.
    engine::Director::shared().pushScene(engine::Scene::create());
    stage->advanceFrames(1);
    EXPECT_EQ(ScoresMenu::Instance(), nullptr);
    // Changed while the menu is covered and without a report, so the uncovered menu can learn of
    // it only from its own check.
    hostSignedIn = false;
    stage->advanceSeconds(2);
    engine::Director::shared().popScene();
    stage->advanceFrames(1);
    EXPECT_EQ(ScoresMenu::Instance(), scores);
    // A little over one full period, enough for the check to run once after the menu is uncovered.
    stage->advanceSeconds(1.1);
    expectSignedInLayout(false);
}

TEST_F(ScreenScores, ButtonsPlayTheirSoundLogTheirEventAndAct) {
    struct Case {
        engine::Vec2 at;
        const char* event;
        const char* hostMethod;  // null: the button changes the screen
    };
    const Case cases[] = {{kAchievements, "Enter Achievements", "showAchievements"},
                          {kYourScores, "Enter MY Scores", nullptr},
                          {kLeaderboards, "Enter Leaderboards", nullptr},
                          {kSignIn, "Google Login from Scores menu", "gameServicesSignIn"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // The sign-in button is visible only when signed out, while the online buttons need the
        // signed-in layout. The state is therefore picked per case, before the screen is built.
        hostSignedIn = std::string(c.event) != "Google Login from Scores menu";
        ScoresMenu* scores = showScores();
        // The stage's logs run on through all the cases, so the counts are taken just before the
        // tap and compared by their increase.
        const int sounds = soundsPlayed(kSelect);
        const int calls = c.hostMethod ? hostCalls(c.hostMethod) : 0;
        stage->tap(c.at);
        stage->advanceFrames(1);
        EXPECT_EQ(soundsPlayed(kSelect), sounds + 1);
        EXPECT_EQ(stage->analytics().events.back().name, c.event);
        if (c.hostMethod) {
            EXPECT_EQ(hostCalls(c.hostMethod), calls + 1);
            EXPECT_EQ(screen(), scores) << "the screen stays";
        }
    }
}

TEST_F(ScreenScores, YourScoresAndLeaderboardsOpenTheirScreens) {
    hostSignedIn = true;
    showScores();
    stage->tap(kYourScores);
    stage->advanceFrames(1);
    EXPECT_NE(screenAs<PlayersScores>(), nullptr);
    showScores();
    stage->tap(kLeaderboards);
    stage->advanceFrames(1);
    EXPECT_NE(screenAs<LeaderboardsMenu>(), nullptr);
}

TEST_F(ScreenScores, SignInButtonStartsTheHostsSignInAndTheReportSwapsTheButtons) {
    // This host signs in at once but sends no report, which leaves the moment of the report to the
    // test.
    stage->host().registerStatic("com/trelvangames/Zipquarry", "gameServicesSignIn", "()V", [this](const auto&) {
        hostSignedIn = true;
        return engine::HostValue{};
    });
    showScores();
    stage->tap(kSignIn);
    EXPECT_EQ(hostCalls("gameServicesSignIn"), 1);
    expectSignedInLayout(false);  // nothing changes before the host reports
    HostCallbacks::notifyLoginHasSucceeded();
    expectSignedInLayout(true);
}

TEST_F(ScreenScores, TheMainMenusScoresButtonOpensIt) {
    show(Menu::scene());
    // The place of the scores button on the main menu.
    stage->tap({119, 113});
    stage->advanceFrames(1);
    ScoresMenu* scores = screenAs<ScoresMenu>();
    ASSERT_NE(scores, nullptr);
    EXPECT_EQ(ScoresMenu::Instance(), scores);
    EXPECT_EQ(eventCount("Enter Scores menu"), 1);
}

TEST_F(ScreenScores, BackKeyAlwaysReturnsToANewMainMenu) {
    for (bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn);
        hostSignedIn = signedIn;
        show(Menu::scene());
        stage->tap({119, 113});
        stage->advanceFrames(1);
        ASSERT_NE(screenAs<ScoresMenu>(), nullptr);
        // The second pass adds to the same log, so the sound is counted from here.
        const int sounds = soundsPlayed(kBack);
        stage->pressBack();
        stage->advanceFrames(1);
        ASSERT_NE(screenAs<Menu>(), nullptr);
        // The pointer must belong to the menu now running, not to the one the scores menu was
        // opened from.
        EXPECT_EQ(Menu::Instance(), screenAs<Menu>());
        EXPECT_EQ(soundsPlayed(kBack), sounds + 1);
        EXPECT_EQ(stage->analytics().events.back().name, "Close with Android's back button");
    }
}

}  // namespace
