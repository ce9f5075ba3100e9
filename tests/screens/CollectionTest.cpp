// The collection: question marks for minigames never met, the tap/drag rule,
// the upward-only scroll and the start 0.3 s after the first tap.
#include <string>

#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "screens/MenuGameSelection.h"
#include "screens/MenuPlay.h"

using namespace screentest;

namespace {

// The tint a met minigame's thumbnail carries while the finger holds it. The tests compare it
// exactly, with kWhite standing for "not pressed".
constexpr engine::Color3B kGrey{160, 160, 160};

class ScreenCollection : public ScreenTest {
protected:
    // Marks the given ids as played before the scene is built, so the flags are already set when
    // the shelf is created. Without ids the collection is that of a first launch.
    MenuGameSelection* showCollection(std::initializer_list<int> played = {}) {
        for (int id : played) GameManager::singleton()->setGamePlayed(id, true);
        show(MenuGameSelection::scene());
        return screenAs<MenuGameSelection>();
    }
    MenuGameSelection* collection() { return screenAs<MenuGameSelection>(); }
    // Ids count from 1 and the shelf's list from 0, so minigame 12 is entry 11. The screen is
    // looked up again on each call, so a rebuilt screen does not leave an old pointer behind.
    engine::Sprite* thumbnail(int id) { return collection()->getShelf().getThumbnails().at(id - 1); }
    // The middle of a thumbnail as the player sees it (scrolling included).
    engine::Vec2 centreOf(int id) {
        // The box is in the layer's own coordinates and does not change with scrolling. The layer
        // is what moves, so the conversion to world space adds the offset: scrolled by 12, the
        // point comes out 12 higher.
        engine::Rect box = thumbnail(id)->boundingBox();
        return collection()->convertToWorldSpace({box.midX(), box.midY()});
    }
    // Counts starts of whatever id, so a test also notices when the wrong minigame begins.
    // Searching backwards from position 0 can match only at the very beginning of the name, which
    // makes it a prefix test.
    int starts() const {
        int n = 0;
        for (const auto& e : stage->analytics().events)
            if (e.name.rfind("Played minigame: ", 0) == 0) ++n;
        return n;
    }
};

TEST_F(ScreenCollection, FirstLaunchShowsOnlyQuestionMarksAndNoTapDoesAnything) {
    showCollection();
    for (int id = 1; id <= 12; ++id) EXPECT_TRUE(shows(thumbnail(id), "Menus/collectionMenu/questionMark.png")) << id;
    for (int id = 1; id <= 12; ++id) {
        stage->tap(centreOf(id));
        EXPECT_EQ(thumbnail(id)->getColor(), engine::kWhite) << "never tinted: " << id;
    }
    // One second is well beyond the 0.3 s start delay, so a start left pending by one of the taps
    // would have shown up by now.
    stage->advanceSeconds(1);
    EXPECT_NE(collection(), nullptr);
    EXPECT_TRUE(stage->audio().calls().empty());
    EXPECT_EQ(starts(), 0);
}

TEST_F(ScreenCollection, MetMinigamesShowTheirThumbnailInTheLanguage) {
    for (const char* lang : {"En", "Es"}) {
        SCOPED_TRACE(lang);
        // The language has to be set before the screen is built, because the expected picture name
        // depends on it: minigame 5 ends in /thumbnailEn.jpg in the first pass and
        // /thumbnailEs.jpg in the second.
        GameManager::singleton()->setOptionsLanguage(std::string(lang) == "Es" ? 2 : 1);
        showCollection({1, 5, 12});
        for (int id = 1; id <= 12; ++id) {
            const bool met = id == 1 || id == 5 || id == 12;
            const std::string picture = met ? GameManager::singleton()->getAssetsDirectoryFor(id) +
                                                  "/thumbnail" + lang + ".jpg"
                                            : "Menus/collectionMenu/questionMark.png";
            EXPECT_TRUE(shows(thumbnail(id), picture)) << id;
        }
    }
}

TEST_F(ScreenCollection, ATapOnAMetMinigameStartsItAlone0Point3SecondsLater) {
    showCollection({3});
    const engine::Vec2 at = centreOf(3);
    stage->touchDown(at);
    EXPECT_EQ(thumbnail(3)->getColor(), kGrey);
    stage->touchUp(at);
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-select.mp3"), 1);
    // The two waits bracket the delay: at 0.25 s nothing may have started, at 0.35 s the start
    // must have happened.
    stage->advanceSeconds(0.25);
    EXPECT_EQ(starts(), 0);
    stage->advanceSeconds(0.1);
    EXPECT_EQ(eventCount("Played minigame: 3"), 1);
    GameManager* gm = GameManager::singleton();
    EXPECT_EQ(gm->getCurrentGameId(), 3u);
    EXPECT_TRUE(gm->isSingleGameMode());
    EXPECT_EQ(stage->audio().musicPath(),
              "Sounds/SONG_circumspection_an_aggressive_synth_riff_with_a_jazzy_city_feel.ogg");
    // Waiting on shows that the timer fires once and does not repeat.
    stage->advanceSeconds(1);
    EXPECT_EQ(starts(), 1);
}

TEST_F(ScreenCollection, ACancelledTouchOnAMetMinigameStartsNothingAndLeavesItUnpressed) {
    showCollection({3});
    stage->touchDown(centreOf(3));
    ASSERT_EQ(thumbnail(3)->getColor(), kGrey);
    stage->touchCancel();
    EXPECT_EQ(thumbnail(3)->getColor(), engine::kWhite);
    stage->advanceSeconds(1);
    EXPECT_EQ(starts(), 0);
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-select.mp3"), 0);
    EXPECT_EQ(collection(), screenAs<MenuGameSelection>());
}

// A second tap replaces the minigame that is waiting but does not restart the clock. The choice is
// therefore read when the timer fires, not when it is set.
TEST_F(ScreenCollection, TwoQuickTapsStartOnlyTheSecondOnceAfterTheFirstTapsTimer) {
    showCollection({1, 2});
    stage->touchDown(centreOf(1));
    stage->touchUp(centreOf(1));
    stage->advanceSeconds(0.15);
    stage->touchDown(centreOf(2));
    stage->touchUp(centreOf(2));
    stage->advanceSeconds(0.2);  // 0.35 s after the first tap, 0.2 s after the second
    EXPECT_EQ(eventCount("Played minigame: 2"), 1);
    EXPECT_EQ(eventCount("Played minigame: 1"), 0);
    // A timer of the second tap's own would end 0.45 s after the first tap. This wait passes that
    // moment, and the count must still be 1.
    stage->advanceSeconds(1);
    EXPECT_EQ(starts(), 1);
    EXPECT_EQ(GameManager::singleton()->getCurrentGameId(), 2u);
}

// What counts is the distance travelled, not how far the finger ends from where it began: here it
// is back at its first height after 3 + 3 points and is still a drag.
TEST_F(ScreenCollection, MovingMoreThanFivePointsTurnsATapIntoADrag) {
    showCollection({1});
    const engine::Vec2 at = centreOf(1);
    stage->touchDown(at);
    ASSERT_EQ(thumbnail(1)->getColor(), kGrey);
    stage->touchMove({at.x, at.y + 3});
    EXPECT_EQ(thumbnail(1)->getColor(), kGrey) << "3 points is still a tap";
    stage->touchMove({at.x + 40, at.y});  // back down 3, sideways moves do not count: 6 in all
    EXPECT_EQ(thumbnail(1)->getColor(), engine::kWhite);
    stage->touchUp({at.x + 40, at.y});
    stage->advanceSeconds(1);
    EXPECT_EQ(starts(), 0);
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-select.mp3"), 0);
}

// Each move is measured from the finger's previous position, even when that move was refused. From
// 190 to 205 is therefore 15 and is refused, although 205 is just 5 above the first touch. A move
// is taken whole or not at all, and the offset must stay strictly between 0 and 15 once it has
// left 0.
TEST_F(ScreenCollection, ShelvesScrollOnlyUpwardsAndByLessThan15) {
    MenuGameSelection* layer = showCollection();
    engine::Sprite* background = spritesShowing(layer, "Menus/collectionMenu/background.png").at(0);
    // Each step: the finger's y, and the offset expected after it.
    const std::pair<float, float> steps[] = {
        {190, 0},   // down 10 from the start: refused
        {205, 0},   // up 15: would reach the limit, refused
        {195, 0},   // down 10: below the start, refused
        {205, 10},  // up 10
        {210, 10},  // up 5: would reach 15, refused
        {214, 14},  // up 4
        {200, 14},  // down 14: would reach 0, refused
        {199, 13},  // down 1
    };
    stage->touchDown({160, 200});
    for (const auto& [y, offset] : steps) {
        stage->touchMove({160, y});
        EXPECT_FLOAT_EQ(layer->getShelf().getScrollOffset(), offset) << "finger at " << y;
        EXPECT_FLOAT_EQ(layer->getPositionY(), offset);
        // The layer itself has moved by the offset, so the background keeps its place on screen
        // only if it is shifted back by the same amount.
        EXPECT_FLOAT_EQ(onScreen(background).y, 240) << "the background stays still";
    }
    stage->touchUp({160, 199});
}

TEST_F(ScreenCollection, TapsHitTheThumbnailUnderTheFingerWhileScrolled) {
    showCollection({2, 5});
    stage->touchDown({20, 200});
    // A move of 12 points is over the 5-point limit, so the release below ends a drag and selects
    // nothing, while 12 is still under the scroll limit of 15.
    stage->touchMove({20, 212});
    stage->touchUp({20, 212});
    ASSERT_FLOAT_EQ(collection()->getShelf().getScrollOffset(), 12);

    // Just above minigame 5's unscrolled top edge: only its scrolled picture lies there.
    const engine::Rect box = thumbnail(5)->boundingBox();
    // The box is used without conversion on purpose. The picture's top edge now lies 12 points
    // above maxY, so maxY + 6 is inside it, but a hit test that ignored the scroll would miss.
    stage->tap({box.midX(), box.maxY() + 6});
    stage->advanceSeconds(0.4);
    EXPECT_EQ(eventCount("Played minigame: 5"), 1);
}

TEST_F(ScreenCollection, BackKeyReturnsToThePlayMenu) {
    showCollection();
    stage->pressBack();
    stage->advanceFrames(1);
    EXPECT_NE(screenAs<MenuPlay>(), nullptr);
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-back.mp3"), 1);
    const auto names = eventNames();
    // Guards the index below: with fewer than two names the unsigned subtraction would wrap round
    // to a huge number.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "Minigame selection canceled");
    EXPECT_EQ(names.back(), "Close with Android's back button");
}

}  // namespace
