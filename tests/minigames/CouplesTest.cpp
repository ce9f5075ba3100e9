// Couples: the deal, finding couples through real taps, failed tries that
// turn back after half a second, taps that must do nothing, the time-out,
// the bot, and golden shots under the overlay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "BotDriver.h"
#include "GoldenImage.h"
#include "SceneFinders.h"
#include "StageTest.h"
#include "core/GameManager.h"
#include "engine/Director.h"
#include "frame/CommonLayer.h"
#include "minigames/CouplesGame.h"

using namespace zqtest;

namespace {

const char* const kFlip = "Sounds/flipcard.mp3";
// Two columns and three rows. As a set it ignores which card lies on which place, since the deal
// is random.
const std::set<std::pair<float, float>> kTable = {{100, 87}, {100, 205}, {100, 320},
                                                  {220, 87}, {220, 205}, {220, 320}};

class MinigameCouples : public StageTest {
protected:
    // Can be called again within one test: a scene that is already running is kept and executeGame
    // starts the next game in it. The level is left as it is.
    void startCouples() {
        GameManager::singleton()->setCurrentGameId(8);
        if (!scene()) engine::Director::shared().runWithScene(engine::Scene::create());
        stage->advanceFrames(1);
        GameManager::singleton()->executeGame();
        stage->advanceFrames(1);
        ASSERT_NE(couples(), nullptr);
    }
    engine::Scene* scene() const { return engine::Director::shared().getRunningScene(); }
    // The game layer is found by tag 0 and the overlay by tag 1. Both lookups give null without a
    // running scene or when the child is of another class.
    CouplesGame* couples() const { return scene() ? dynamic_cast<CouplesGame*>(scene()->getChildByTag(0)) : nullptr; }
    CommonLayer* overlay() const { return scene() ? dynamic_cast<CommonLayer*>(scene()->getChildByTag(1)) : nullptr; }

    // A finger on card i, lifted one frame later: the card is chosen on the lift.
    void tapCard(int i) { stage->tap(couples()->getCardFront(i)->getPosition(), 1); }
    // Both sprites are checked, so a card that shows both sides or neither counts as neither face
    // up nor face down.
    bool faceUp(int i) const {
        return couples()->getCardFront(i)->isVisible() && !couples()->getCardBack(i)->isVisible();
    }
    bool faceDown(int i) const {
        return !couples()->getCardFront(i)->isVisible() && couples()->getCardBack(i)->isVisible();
    }
};

TEST_F(MinigameCouples, DealsSixCardsFaceDownOnTheSixPlaces) {
    startCouples();
    CouplesGame* game = couples();
    ASSERT_EQ(game->getCardCount(), 6);
    EXPECT_EQ(spritesShowing(game, "8CouplesGame/background.jpg").size(), 1u);
    std::set<std::pair<float, float>> places;
    for (int i = 0; i < 6; ++i) {
        engine::Sprite* front = game->getCardFront(i);
        engine::Sprite* back = game->getCardBack(i);
        // The pictures go by card number, not by place: cards 0 and 1 show couple1, 2 and 3
        // couple2, 4 and 5 couple3. The shuffle changes positions alone, which is why tests can
        // pick a couple by number.
        EXPECT_TRUE(shows(front, "8CouplesGame/couple" + std::to_string(i / 2 + 1) + ".png")) << "card " << i;
        EXPECT_TRUE(shows(back, "8CouplesGame/back.png"));
        EXPECT_EQ(front->getPosition(), back->getPosition());
        EXPECT_EQ(front->getZOrder(), 1);
        EXPECT_EQ(back->getZOrder(), 1);
        EXPECT_TRUE(faceDown(i));
        EXPECT_FALSE(game->isCardTurned(i));
        places.insert({front->getPositionX(), front->getPositionY()});
    }
    // Two cards on one place would leave fewer than six entries in the set, so equality also
    // proves that each place is used once.
    EXPECT_EQ(places, kTable);
    // Neighbouring cards do not overlap, so a tap meets at most one.
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            EXPECT_FALSE(game->getCardFront(i)->boundingBox().intersectsRect(game->getCardFront(j)->boundingBox()));
    // -1 stands for no card chosen.
    EXPECT_EQ(game->getFirstCard(), -1);
    EXPECT_EQ(game->getSecondCard(), -1);
    EXPECT_EQ(game->getSelectedCards(), 0);
}

TEST_F(MinigameCouples, EveryGameDealsAnotherOrder) {
    std::set<std::string> deals;
    for (int game = 0; game < 6; ++game) {
        startCouples();
        std::string deal;
        for (int i = 0; i < 6; ++i) {
            const engine::Vec2 at = couples()->getCardFront(i)->getPosition();
            // Places are listed in card order, so two strings are equal exactly when the deals
            // are.
            deal += std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)) + ";";
        }
        deals.insert(deal);
    }
    // Random orders may repeat now and then, so the test asks for four different ones and not six.
    EXPECT_GE(deals.size(), 4u) << "six deals out of 720 orders";
}

TEST_F(MinigameCouples, FindingTheThreeCouplesWinsOnTheNextFrame) {
    startCouples();
    CouplesGame* game = couples();
    for (int k = 0; k < 3; ++k) {
        // The odd card goes first, for example 3 and then 2, so a couple must be recognised in
        // either order.
        tapCard(2 * k + 1);
        EXPECT_EQ(game->getSelectedCards(), 1);
        EXPECT_EQ(game->getFirstCard(), 2 * k + 1);
        EXPECT_TRUE(game->isCardTurned(2 * k + 1));
        tapCard(2 * k);
        // Counted at the moment of the second tap.
        EXPECT_EQ(game->getCouplesFound(), k + 1);
        EXPECT_EQ(game->getSelectedCards(), 0);
        EXPECT_EQ(game->getFirstCard(), -1);
        EXPECT_EQ(game->getSecondCard(), -1);
        // No time passes after the third couple, because the next check needs the moment before
        // the update that announces the win.
        if (k < 2) stage->advanceSeconds(0.2);
    }
    EXPECT_EQ(overlay()->getResult(), 0) << "the win waits for the update";
    stage->advanceFrames(1);
    EXPECT_EQ(overlay()->getResult(), 1);
    // One flip per card: found couples stay up, so there is no sound of turning back.
    EXPECT_EQ(soundsPlayed(kFlip), 6);
    // Lets the last card finish its flip before its final state is checked.
    stage->advanceSeconds(0.3);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(faceUp(i)) << "card " << i;
        EXPECT_TRUE(game->isCardTurned(i));
        EXPECT_FLOAT_EQ(game->getCardFront(i)->getVertexZ(), 0);
    }
}

TEST_F(MinigameCouples, AFlipShowsThePictureAtTheEndOfItsTenthOfASecond) {
    startCouples();
    CouplesGame* game = couples();
    // The touch is split by hand, not sent through tapCard, so the sound can be checked both
    // before and after the finger lifts.
    stage->touchDown(game->getCardFront(2)->getPosition());
    stage->advanceFrames(1);
    EXPECT_EQ(soundsPlayed(kFlip), 0) << "the card is chosen where the finger lifts";
    stage->touchUp(game->getCardFront(2)->getPosition());
    EXPECT_EQ(soundsPlayed(kFlip), 1);
    // Three frames are 0.05 seconds, half of the flip. The back is still the visible side there,
    // raised to 32 and narrowed; the sides change later.
    stage->advanceFrames(3);
    EXPECT_TRUE(faceDown(2)) << "half way through the turn";
    EXPECT_FLOAT_EQ(game->getCardBack(2)->getVertexZ(), 32);
    EXPECT_LT(game->getCardBack(2)->getCameraScaleX(), 0.9f);
    // Eight frames in all, about 0.13 seconds, so the flip of 0.1 is over and both sides are back
    // at height 0.
    stage->advanceFrames(5);
    EXPECT_TRUE(faceUp(2));
    EXPECT_FLOAT_EQ(game->getCardBack(2)->getVertexZ(), 0);
    EXPECT_FLOAT_EQ(game->getCardFront(2)->getVertexZ(), 0);
}

TEST_F(MinigameCouples, AFailedPairTurnsBackHalfASecondAfterTheSecondTap) {
    startCouples();
    CouplesGame* game = couples();
    tapCard(0);
    // Cards 0 and 2 belong to different couples, so the try fails at this tap. Each of the two
    // gets its own timer, while the count of selected cards is free again at once.
    tapCard(2);
    EXPECT_EQ(game->getCouplesFound(), 0);
    EXPECT_EQ(game->getSelectedCards(), 0);
    EXPECT_FLOAT_EQ(game->getTurnBackTimer(0), 0.5f);
    EXPECT_FLOAT_EQ(game->getTurnBackTimer(2), 0.5f);
    EXPECT_GT(game->getCardFront(0)->numberOfRunningActions(), 0u) << "the failed pair blinks";

    // The next try starts at once with another card, while the pair waits.
    tapCard(4);
    EXPECT_EQ(game->getSelectedCards(), 1);
    EXPECT_EQ(game->getFirstCard(), 4);
    EXPECT_EQ(soundsPlayed(kFlip), 3);

    // 0.5 s after the second tap, counted in frames of 1/60 s: one frame has
    // passed in the tap on card 4, so 29 more leave the timer just above 0.
    stage->advanceFrames(28);
    // 29 frames have passed since the second tap, which leaves about 0.5 - 29/60 = 0.017 seconds,
    // so both cards must still be up.
    EXPECT_TRUE(game->isCardTurned(0));
    EXPECT_TRUE(game->isCardTurned(2));
    int frames = 0;
    // The limit of 5 makes the test fail instead of hanging if the card stays up. Up to three
    // frames are accepted because adding frame times in floats may end slightly off zero.
    while (game->isCardTurned(0) && frames < 5) {
        stage->advanceFrames(1);
        ++frames;
    }
    EXPECT_FALSE(game->isCardTurned(0));
    EXPECT_FALSE(game->isCardTurned(2));
    EXPECT_LE(game->getTurnBackTimer(0), 0);
    EXPECT_LE(frames, 3);
    // Kept to compare with the same card's timer after its second countdown further down.
    const float spent = game->getTurnBackTimer(0);
    // Three taps and two cards turning back.
    EXPECT_EQ(soundsPlayed(kFlip), 5) << "each card's turn back plays the flip";
    stage->advanceSeconds(0.15);
    EXPECT_TRUE(faceDown(0));
    EXPECT_TRUE(faceDown(2));
    EXPECT_TRUE(game->isCardTurned(4));

    // Turned back, the cards can be chosen again: card 0 completes card 4's try, no couple.
    tapCard(0);
    // After a failed try the number of the second card can still be read, unlike after a couple,
    // where both numbers go back to -1.
    EXPECT_EQ(game->getSecondCard(), 0);
    EXPECT_FLOAT_EQ(game->getTurnBackTimer(4), 0.5f);
    stage->advanceSeconds(1);
    // Card 0 got a new 0.5 seconds with this failed try and ran them down in the same steps, so it
    // ends at the same value. Had the timer kept counting through the rest of the second, it would
    // be near -0.5.
    EXPECT_FLOAT_EQ(game->getTurnBackTimer(0), spent) << "a timer stays where it ran out";
    // The 5 from before, the tap on card 0, and cards 0 and 4 turning back.
    EXPECT_EQ(soundsPlayed(kFlip), 8);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(faceDown(i)) << "card " << i;
}

TEST_F(MinigameCouples, ACardTurningBackTakesATapOnItsEdge) {
    startCouples();
    CouplesGame* game = couples();
    tapCard(0);
    tapCard(2);
    while (game->isCardTurned(2)) stage->advanceFrames(1);
    stage->advanceFrames(2);  // half way through the turn the drawing is a sliver
    ASSERT_LT(std::abs(game->getCardFront(2)->getCameraScaleX()), 0.6f);
    // The columns are 120 apart and the cards do not overlap, so half a card is at most 60 wide.
    // Narrowed to less than 0.6 that is under 36, so a point 40 from the centre misses the drawing
    // and hits only if the full card area is tested.
    const engine::Vec2 edge = game->getCardFront(2)->getPosition() + engine::Vec2(40, 0);
    stage->tap(edge, 1);
    EXPECT_EQ(game->getFirstCard(), 2);
}

TEST_F(MinigameCouples, TapsOnTurnedCardsAndBetweenCardsDoNothing) {
    startCouples();
    CouplesGame* game = couples();
    tapCard(0);
    tapCard(1);   // a couple, face up for good
    tapCard(2);   // the open try's first card
    stage->advanceSeconds(0.2);
    // Taken after the three accepted taps, so the checks below hold whatever the total was.
    const int sounds = soundsPlayed(kFlip);

    tapCard(0);
    tapCard(1);
    // Tapping the open card again must not make it its own partner and close the try.
    tapCard(2);
    EXPECT_EQ(game->getSelectedCards(), 1);
    EXPECT_EQ(game->getFirstCard(), 2);
    EXPECT_EQ(game->getCouplesFound(), 1);

    // Between the columns, between the rows, outside the table.
    const engine::Vec2 between[] = {{160, 205}, {100, 146}, {220, 262}, {20, 240}, {300, 400}, {160, 20}};
    for (engine::Vec2 at : between) {
        stage->tap(at, 1);
        EXPECT_EQ(game->getSelectedCards(), 1) << at.x << "," << at.y;
    }
    EXPECT_EQ(soundsPlayed(kFlip), sounds) << "not even a sound";

    // A card of a failed pair, still waiting, cannot be chosen either.
    tapCard(4);
    // Card 4 has just failed against card 2. Both wait half a second face up, and these two taps
    // take just two frames of it, so neither may open a new try.
    tapCard(2);
    tapCard(4);
    EXPECT_EQ(game->getSelectedCards(), 0);
    EXPECT_EQ(soundsPlayed(kFlip), sounds + 1);
}

TEST_F(MinigameCouples, TimeOutLosesAndTakesNoMoreTouches) {
    startCouples();
    CouplesGame* game = couples();
    // One couple is found first, to show that partial success still loses when the time is up.
    tapCard(0);
    tapCard(1);
    stage->advanceSeconds(8.1);
    EXPECT_EQ(overlay()->getResult(), 2);
    EXPECT_FALSE(game->isTouchEnabled());
    // A tap after the end must leave the card face down and the try empty.
    tapCard(2);
    EXPECT_EQ(game->getSelectedCards(), 0);
    EXPECT_TRUE(faceDown(2));
}

TEST_F(MinigameCouples, EffectsOffStillFlips) {
    GameManager::singleton()->setSoundEffectsEnabled(false);
    startCouples();
    // Cards 3 and 2 are a couple, so they stay up and can be checked once the flips are done.
    tapCard(3);
    tapCard(2);
    stage->advanceSeconds(0.2);
    EXPECT_TRUE(faceUp(2));
    EXPECT_TRUE(faceUp(3));
    EXPECT_EQ(soundsPlayed(kFlip), 0);
}

struct CoupleCase {
    // `first` is the card already chosen in the open try, or -1 when there is none.
    int card, first;
    bool couple;
};

class MinigameCouplesRule : public ::testing::TestWithParam<CoupleCase> {};

TEST_P(MinigameCouplesRule, CardsTwoKAndTwoKPlusOneAreACouple) {
    EXPECT_EQ(CouplesGame::isCouple(GetParam().card, GetParam().first), GetParam().couple);
}

// Neighbours such as 1 and 2 or 3 and 4 are not couples, as a couple starts with an even number.
// The row {0, -1} matters because integer division rounds toward zero: -1 / 2 is 0, the same as 0
// / 2, so comparing halves alone would pair card 0 with no card.
INSTANTIATE_TEST_SUITE_P(MinigameCouples, MinigameCouplesRule,
                         ::testing::Values(CoupleCase{0, 1, true}, CoupleCase{1, 0, true}, CoupleCase{4, 5, true},
                                           CoupleCase{5, 4, true}, CoupleCase{1, 2, false},
                                           CoupleCase{2, 1, false}, CoupleCase{3, 4, false},
                                           CoupleCase{0, -1, false}, CoupleCase{5, 3, false}));

// --- The bot -------------------------------------------------------------------

// Level and seed: another seed deals the cards in another order.
class MinigameCouplesBot : public StageTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    engine::testing::StageOptions stageOptions() const override {
        engine::testing::StageOptions options;
        // The seed decides the deal, so the same seed at two levels gives the bot two comparable
        // games.
        options.seed = static_cast<std::uint64_t>(GetParam().second);
        return options;
    }
};

TEST_P(MinigameCouplesBot, WinsAtDifficultyZeroAndTwo) {
    bot::Autoplay player;
    BotDriver driver(*stage, player);
    EXPECT_EQ(driver.playMinigame(8, "CouplesGame", GetParam().first), 1);
    // Level 0 gives difficulty 0 and level 10 gives difficulty 2.
    EXPECT_EQ(GameManager::singleton()->getDifficulty(), GetParam().first / 5);
    EXPECT_GE(player.tapsMade(), 6);
    // Six taps find the three couples, and three failed tries add two taps each, which makes 12.
    EXPECT_LE(player.tapsMade(), 12) << "a perfect memory needs at most three failed tries";
}

INSTANTIATE_TEST_SUITE_P(MinigameCouples, MinigameCouplesBot,
                         ::testing::Values(std::pair{0, 808}, std::pair{10, 808}, std::pair{0, 3},
                                           std::pair{10, 3}, std::pair{10, 77}));

TEST_F(MinigameCouples, BotDoingNothingLoses) {
    EXPECT_EQ(playWithoutTouching(*stage, 8, "CouplesGame", 0), 2);
}

// --- Golden shots ------------------------------------------------------------------

const GoldenImages kGolden(ZQ_MINIGAME_GOLDEN_DIR, ZQ_MINIGAME_OUTPUT_DIR, kScreenTolerance);

class MinigameCouplesScreenshots : public MinigameCouples {
protected:
    void SetUp() override {
        MinigameCouples::SetUp();
        GameManager* game = GameManager::singleton();
        game->setOptionsLanguage(1);
        game->setCoins(120);
        game->setScore(85);
        // startCouples leaves the level alone, so raising it here puts both shots at the same
        // later level.
        for (int i = 0; i < 7; ++i) game->incLevel();
    }
};

TEST_F(MinigameCouplesScreenshots, OneCardTurnedUnderTheOverlay) {
    startCouples();
    tapCard(2);
    // Long after the flip has ended, so the card lies flat and open in the shot.
    stage->advanceSeconds(0.8);
    kGolden.expectScreenshotMatches(*stage, "couples_start_En");
}

TEST_F(MinigameCouplesScreenshots, WinTitleOverTheFoundCouples) {
    startCouples();
    // In number order each second tap completes a couple: 0 and 1, 2 and 3, 4 and 5. No try fails,
    // so no waiting is needed between the taps.
    for (int i = 0; i < 6; ++i) tapCard(i);
    stage->advanceSeconds(0.4);
    ASSERT_EQ(overlay()->getResult(), 1);
    kGolden.expectScreenshotMatches(*stage, "couples_win_En");
}

}  // namespace
