// The leaderboards menu on the headless stage: layout on the shelf, the
// arcade button's pressed picture, taps and drags, the leaderboard id each
// tap hands the host 0.3 s later, the scroll that brings up the fourth row,
// and the back key.
#include <string>
#include <variant>
#include <vector>

#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "core/ServiceIds.h"
#include "screens/LeaderboardsMenu.h"
#include "screens/ScoresMenu.h"

using namespace screentest;

namespace {

constexpr const char* kSelect = "Sounds/sfx-menu-select.mp3";
// Both the place where the button's two pictures must sit and the point at which the tests touch
// it.
constexpr engine::Vec2 kArcade{161, 433};
constexpr engine::Color3B kGrey{160, 160, 160};

class ScreenLeaderboards : public ScreenTest {
protected:
    // The ids are marked as played before the scene is built. The flags stay set for the rest of
    // the test, so later calls add to the earlier ones.
    LeaderboardsMenu* showLeaderboards(std::initializer_list<int> played = {}) {
        for (int id : played) GameManager::singleton()->setGamePlayed(id, true);
        show(LeaderboardsMenu::scene());
        return menu();
    }
    LeaderboardsMenu* menu() { return screenAs<LeaderboardsMenu>(); }
    // Ids count from 1 and the list from 0, so minigame 12 is entry 11.
    engine::Sprite* thumbnail(int id) { return menu()->getShelf().getThumbnails().at(id - 1); }
    engine::Vec2 centreOf(int id) {
        const engine::Rect box = thumbnail(id)->boundingBox();
        // The layer moves when the shelf scrolls, so its own coordinates have to be turned into
        // screen coordinates before they can be touched.
        return menu()->convertToWorldSpace({box.midX(), box.midY()});
    }
    engine::Sprite* arcadeNormal() {
        return spritesShowing(menu(), withLanguage("Menus/highScoresMenu/arcadeModeLead%s.png")).at(0);
    }
    // Both pictures exist all the time and just swap visibility, so this finds the pressed one
    // even while it is hidden.
    engine::Sprite* arcadePressed() {
        return spritesShowing(menu(), withLanguage("Menus/highScoresMenu/arcadeModeLead%sPressed.png")).at(0);
    }
    // The leaderboard ids the host was asked to show, in order.
    std::vector<std::string> boardsShown() const {
        std::vector<std::string> ids;
        // The host records other calls too, so they are filtered by method. The board's id is the
        // first argument.
        for (const auto& call : stage->host().calls())
            if (call.method == "showLeaderboards") ids.push_back(std::get<std::string>(call.args.at(0)));
        return ids;
    }
    // Makes the whole distance in a single move, so the shelf takes or refuses it as one step.
    // More than 5 points up or down also keeps the release from counting as a tap.
    void drag(engine::Vec2 from, float dy) {
        stage->touchDown(from);
        stage->touchMove({from.x, from.y + dy});
        stage->touchUp({from.x, from.y + dy});
    }
};

TEST_F(ScreenLeaderboards, LayoutArcadeButtonTitleAndTheShelf) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        GameManager::singleton()->setOptionsLanguage(language);
        LeaderboardsMenu* layer = showLeaderboards({6});
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->isTouchEnabled());
        EXPECT_TRUE(layer->isKeypadEnabled());
        struct Expected {
            std::string picture;
            engine::Vec2 at;
            int z;
        };
        const Expected sprites[] = {{"Menus/otherMenus/background.png", {160, 240}, 0},
                                    {"Menus/collectionMenu/shadow.png", {160, 426}, 1},
                                    {withLanguage("Menus/highScoresMenu/arcadeModeLead%s.png"), kArcade, 4},
                                    {withLanguage("Menus/highScoresMenu/arcadeModeLead%sPressed.png"), kArcade, 4},
                                    {"Menus/collectionMenu/whiteLine.png", {160, 369}, 2}};
        for (const Expected& e : sprites) {
            auto found = spritesShowing(layer, e.picture);
            ASSERT_EQ(found.size(), 1u) << e.picture;
            EXPECT_EQ(found[0]->getPosition(), e.at) << e.picture;
            EXPECT_EQ(found[0]->getZOrder(), e.z) << e.picture;
        }
        EXPECT_TRUE(arcadeNormal()->isVisible());
        EXPECT_FALSE(arcadePressed()->isVisible());

        const std::string titleText = GameManager::singleton()->getCurrentDictionary()->stringForKey("leaderBoardsText");
        engine::LabelTTF* title = findLabel(layer, titleText);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getPosition(), engine::Vec2(160, 350));
        EXPECT_FLOAT_EQ(title->getFontSize(), 12);
        EXPECT_EQ(title->getColor(), engine::kBlack);
        EXPECT_EQ(title->getZOrder(), 3);

        // The shelf of this screen: rows from 255 down, columns 60/160/260, limit 110.
        EXPECT_EQ(thumbnail(1)->getPosition(), engine::Vec2(60, 255));
        // Minigame 12 is in the fourth row and third column: 255 - 3 * 110 = -75, below the screen
        // until the shelf is scrolled. The limit of 110 equals the height of one row.
        EXPECT_EQ(thumbnail(12)->getPosition(), engine::Vec2(260, -75));
        EXPECT_FLOAT_EQ(layer->getShelf().getScrollLimit(), 110);
        // Passing the bare placeholder to withLanguage yields just the language suffix of the file
        // name.
        EXPECT_TRUE(shows(thumbnail(6), "6CalculatorGame/thumbnail" + withLanguage("%s") + ".jpg"));
        EXPECT_TRUE(shows(thumbnail(5), "Menus/collectionMenu/questionMark.png"));
    }
}

TEST_F(ScreenLeaderboards, ArcadeButtonShowsItsPressedPictureWhileHeldAndOpensTheArcadeBoard) {
    showLeaderboards();
    stage->touchDown(kArcade);
    EXPECT_TRUE(arcadePressed()->isVisible());
    EXPECT_FALSE(arcadeNormal()->isVisible());
    // Holding for 10 frames, about 0.17 s, shows that the delay runs from the release. Counted
    // from the touch, 0.17 + 0.25 s would already be past 0.3 s and the board would be open at the
    // next check.
    stage->advanceFrames(10);
    stage->touchUp(kArcade);
    EXPECT_FALSE(arcadePressed()->isVisible());
    EXPECT_TRUE(arcadeNormal()->isVisible());
    EXPECT_EQ(soundsPlayed(kSelect), 1);
    stage->advanceSeconds(0.25);
    EXPECT_TRUE(boardsShown().empty());
    stage->advanceSeconds(0.1);
    EXPECT_EQ(boardsShown(), (std::vector<std::string>{LEADERBOARD_ARCADE}));
    stage->advanceSeconds(1);
    EXPECT_EQ(boardsShown().size(), 1u) << "runs once";
    EXPECT_NE(menu(), nullptr) << "the menu stays behind the host's screen";
}

TEST_F(ScreenLeaderboards, ReleasedOffTheArcadeButtonOrAfterADragItOpensNothing) {
    showLeaderboards();
    // Moved away by more than 5 points (downwards, so nothing scrolls): a drag,
    // the normal picture is back at once.
    stage->touchDown(kArcade);
    // Only the 40 points downwards make this a drag; the 150 sideways do not count. Downwards the
    // offset would fall below 0, so the shelf stays where it is.
    stage->touchMove({kArcade.x + 150, kArcade.y - 40});
    EXPECT_FALSE(arcadePressed()->isVisible());
    EXPECT_TRUE(arcadeNormal()->isVisible());
    stage->touchUp({kArcade.x + 150, kArcade.y - 40});
    ASSERT_FLOAT_EQ(menu()->getShelf().getScrollOffset(), 0);
    EXPECT_TRUE(arcadeNormal()->isVisible());

    // Sideways off the button: still a tap, but released beside it.
    stage->touchDown(kArcade);
    stage->touchMove({kArcade.x, kArcade.y + 1});
    // The button stays pressed although the finger has left it, because the drag rule looks at
    // vertical travel alone. Where the finger is lifted decides whether anything opens.
    stage->touchMove({315, kArcade.y + 2});
    EXPECT_TRUE(arcadePressed()->isVisible()) << "2 points is still a tap";
    stage->touchUp({315, kArcade.y + 2});
    EXPECT_TRUE(arcadeNormal()->isVisible());
    EXPECT_FALSE(arcadePressed()->isVisible());

    // Down 3 and up 3 again: 6 points of travel, released on the button.
    stage->touchDown(kArcade);
    stage->touchMove({kArcade.x, kArcade.y - 3});
    stage->touchMove(kArcade);
    EXPECT_FALSE(arcadePressed()->isVisible());
    stage->touchUp(kArcade);

    // One wait covers all three attempts, as a board left pending by any of them would open within
    // 0.3 s of its release.
    stage->advanceSeconds(1);
    EXPECT_TRUE(boardsShown().empty());
    EXPECT_EQ(soundsPlayed(kSelect), 0);
}

// A touch the system cancels is no tap: the button and the thumbnail it
// pressed look as before and nothing opens.
TEST_F(ScreenLeaderboards, ACancelledTouchOpensNothingAndLeavesNothingPressed) {
    showLeaderboards({3});
    stage->touchDown(kArcade);
    ASSERT_TRUE(arcadePressed()->isVisible());
    stage->touchCancel();
    EXPECT_FALSE(arcadePressed()->isVisible());
    EXPECT_TRUE(arcadeNormal()->isVisible());
    // The second half does the same with a thumbnail, which shows its press by a tint instead of a
    // second picture.
    stage->touchDown(centreOf(3));
    ASSERT_EQ(thumbnail(3)->getColor(), kGrey);
    stage->touchCancel();
    EXPECT_EQ(thumbnail(3)->getColor(), engine::kWhite);
    stage->advanceSeconds(1);
    EXPECT_TRUE(boardsShown().empty());
    EXPECT_EQ(soundsPlayed(kSelect), 0);
}

TEST_F(ScreenLeaderboards, APlayedMinigameOpensItsOwnBoard) {
    const std::pair<int, const char*> cases[] = {
        {1, LEADERBOARD_MINIGAME_1}, {7, LEADERBOARD_MINIGAME_7}, {9, LEADERBOARD_MINIGAME_9}};
    for (const auto& [id, board] : cases) {
        SCOPED_TRACE(id);
        showLeaderboards({id});
        // Forgets the boards opened in earlier passes, so each pass expects exactly one. The
        // sounds are not cleared and reach 3 after the loop.
        stage->host().clearCalls();
        stage->touchDown(centreOf(id));
        EXPECT_EQ(thumbnail(id)->getColor(), kGrey);
        stage->touchUp(centreOf(id));
        EXPECT_EQ(thumbnail(id)->getColor(), engine::kWhite) << "the tint goes at release";
        // The release stores the id and logs the event at once; only the call to the host waits
        // for the timer.
        EXPECT_EQ(menu()->getPendingGameId(), id);
        EXPECT_EQ(stage->analytics().events.back().name, "Shown minigame leaderboard: " + std::to_string(id));
        stage->advanceSeconds(0.25);
        EXPECT_TRUE(boardsShown().empty());
        stage->advanceSeconds(0.1);
        EXPECT_EQ(boardsShown(), (std::vector<std::string>{board}));
    }
    EXPECT_EQ(soundsPlayed(kSelect), 3);
}

TEST_F(ScreenLeaderboards, AnUnplayedMinigameMakesNoSoundAndOpensNothing) {
    // One played minigame lies between 1 and 3 in the top row, so a touch credited to the wrong
    // neighbour would open its board. The tapped ids are all in the first three rows, which are on
    // screen without scrolling.
    showLeaderboards({2});
    for (int id : {1, 3, 4, 8}) {
        stage->touchDown(centreOf(id));
        EXPECT_EQ(thumbnail(id)->getColor(), engine::kWhite);
        stage->touchUp(centreOf(id));
    }
    stage->advanceSeconds(1);
    EXPECT_TRUE(boardsShown().empty());
    EXPECT_TRUE(stage->audio().calls().empty());
    EXPECT_TRUE(stage->analytics().events.empty());
}

TEST_F(ScreenLeaderboards, TwoQuickTapsOpenOnlyTheSecondBoardAfterTheFirstTapsTimer) {
    showLeaderboards({2, 3});
    stage->tap(centreOf(2), 1);
    stage->advanceSeconds(0.15);
    stage->tap(centreOf(3), 1);
    // The second tap has waited only about half of 0.3 s by now, yet its board is open: it
    // replaced the waiting id and left the first tap's timer running.
    stage->advanceSeconds(0.15);  // about 0.33 s after the first tap
    EXPECT_EQ(boardsShown(), (std::vector<std::string>{LEADERBOARD_MINIGAME_3}));
    // Goes past the moment at which a timer of the second tap's own would have ended, to show that
    // the board is not opened twice.
    stage->advanceSeconds(1);
    EXPECT_EQ(boardsShown().size(), 1u);
}

TEST_F(ScreenLeaderboards, ScrollingUpBringsTheFourthRowAndTheButtonGoesWithIt) {
    LeaderboardsMenu* layer = showLeaderboards({12});
    engine::Sprite* background = spritesShowing(layer, "Menus/otherMenus/background.png").at(0);
    drag({160, 100}, -20);
    EXPECT_FLOAT_EQ(layer->getShelf().getScrollOffset(), 0) << "no scrolling down past the start";
    EXPECT_LT(centreOf(12).y, 0) << "minigame 12 starts below the screen";

    // The limit of 110 itself is refused, so 109 is the furthest whole step that one drag can
    // make.
    drag({160, 100}, 109);
    ASSERT_FLOAT_EQ(layer->getShelf().getScrollOffset(), 109);
    EXPECT_FLOAT_EQ(onScreen(background).y, 240);
    EXPECT_FLOAT_EQ(onScreen(arcadeNormal()).y, 433 + 109);
    // At offset 109 the row at -75 stands at 34. The test asks that even the lower edges of its
    // pictures are on screen, not just the centres.
    for (int id : {10, 11, 12}) {
        const engine::Rect box = thumbnail(id)->boundingBox();
        EXPECT_GE(layer->convertToWorldSpace({box.midX(), box.minY()}).y, 0) << id;
    }

    // A tap lands on the minigame under the finger in its scrolled place.
    stage->tap(centreOf(12), 1);
    stage->advanceSeconds(0.4);
    EXPECT_EQ(boardsShown(), (std::vector<std::string>{LEADERBOARD_MINIGAME_12}));

    // Back down: stops just above the start.
    drag({160, 300}, -109);
    EXPECT_FLOAT_EQ(layer->getShelf().getScrollOffset(), 109) << "reaching 0 is refused";
    // Ends at 109 - 108.5 = 0.5, just above the start. These drags begin at 300 because from 100
    // the finger would leave the screen at the bottom.
    drag({160, 300}, -108.5f);
    EXPECT_FLOAT_EQ(layer->getShelf().getScrollOffset(), 0.5f);
}

TEST_F(ScreenLeaderboards, BackKeyReturnsToTheScoresMenu) {
    showLeaderboards();
    stage->pressBack();
    // Runs a frame so that the scene change can take effect before the new screen is looked up.
    stage->advanceFrames(1);
    ScoresMenu* scores = screenAs<ScoresMenu>();
    ASSERT_NE(scores, nullptr);
    // The static access must give the very screen that is now showing, not one from an earlier
    // visit.
    EXPECT_EQ(ScoresMenu::Instance(), scores);
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-back.mp3"), 1);
    EXPECT_EQ(stage->analytics().events.back().name, "Close with Android's back button");
}

}  // namespace
