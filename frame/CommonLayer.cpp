// The overlay above every minigame and every presentation card: the heads-up
// strip, the clock and its time-out, pause and resume, the skip, and the end
// of every minigame (title, reward or lost heart, hand-over 2 s later).
#include "frame/CommonLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/GameManager.h"
#include "core/PicturesAhead.h"
#include "core/ServiceIds.h"
#include "engine/Actions.h"
#include "engine/Analytics.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "frame/PauseLayer.h"
#include "minigames/CalculatorGame.h"
#include "minigames/CutFruitGame.h"
#include "screens/Menu.h"

namespace {

constexpr int kMinigameTag = 0;
constexpr int kOverlayTag = 1;
constexpr int kPauseMenuTag = 2;
constexpr int kPauseMenuZ = 8;
constexpr float kFreezeDelaySeconds = 0.1f;  // the pause menu is drawn before the game freezes
constexpr float kHandOverSeconds = 2.0f;     // from the end title to GameManager::endMinigame
constexpr int kHandOverActionTag = 0x4E44;
constexpr float kStripBottom = 430;  // touches above this line belong to the display
constexpr int kSkipPrice = 25;
const char* const kFontA = "Fonts/komika_title.ttf";
// The overlay's sizes in kFontA (prepareFonts opens them all at start-up).
constexpr float kCounterSize = 18;
constexpr float kTenthsSize = 14;
constexpr float kTitleSize = 48;
const char* const kSelectSound = "Sounds/sfx-menu-select.mp3";
const char* const kCoinSound = "Sounds/collectcoin.mp3";
const char* const kLoseSound = "Sounds/error.mp3";
const char* const kCoinPicture = "Menus/otherMenus/coin.png";
const char* const kPlusCoinPicture = "Menus/otherMenus/plus1coin.png";
constexpr engine::Color3B kRewardGrey{88, 88, 88};

std::string format(const char* fmt, int value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, fmt, value);
    return buffer;
}

std::string format(const char* fmt, const std::string& text, int value) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, text.c_str(), value);
    return buffer;
}

engine::Scene* runningScene() { return engine::Director::shared().getRunningScene(); }

engine::Node* runningMinigame() {
    engine::Scene* scene = runningScene();
    return scene ? scene->getChildByTag(kMinigameTag) : nullptr;
}

// Cut the fruit keeps launch times of its own on the overlay's clock.
void notifyCutFruitOfPause(engine::Node* minigame, float milliseconds) {
    if (auto* cutFruit = dynamic_cast<CutFruitGame*>(minigame)) cutFruit->updateTimesBecauseOfPause(milliseconds);
}

void disableMenusUnder(engine::Node* node) {
    for (engine::Node* child : node->getChildren()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child)) menu->setEnabled(false);
        disableMenusUnder(child);
    }
}

}  // namespace

CommonLayer* CommonLayer::create() { return engine::createObject<CommonLayer>(); }

bool CommonLayer::init() {
    if (!engine::Layer::init()) return false;
    scheduleUpdate();
    setTouchEnabled(true);
    setKeypadEnabled(true);
    result = 0;
    ended = false;
    return true;
}

void CommonLayer::setIsPresentation(bool presentation) { isPresentation = presentation; }

void CommonLayer::restartClock() {
    endTime = static_cast<double>(getTimeTick()) + GameManager::singleton()->getMinigameTotalTime();
}

engine::Color3B CommonLayer::getColorForMinigame() const {
    switch (GameManager::singleton()->getCurrentGameId()) {
        case 1: return {130, 54, 140};
        case 2: return {243, 224, 156};
        case 3: case 5: case 7: case 9: case 10: return engine::kWhite;
        case 4: return isPresentation ? engine::kBlack : engine::Color3B{126, 79, 37};
        case 6: return isPresentation ? engine::kWhite : engine::Color3B{145, 113, 89};
        case 8: return {0, 40, 3};
        case 11: return {31, 78, 8};
        case 12: return isPresentation ? engine::kWhite : engine::Color3B{125, 72, 23};
        default: return engine::kBlack;
    }
}

float CommonLayer::getTimeTick() {
    // Whole milliseconds of the engine's monotonic clock, which starts with the
    // process: the 32-bit wrap is 49 days away and the float keeps every
    // millisecond for the first 4.6 hours of a session. Through 64 bits, so
    // the wrap is a wrap and not an out-of-range conversion.
    const auto ms = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(engine::Clock::shared().nowMs())));
    return static_cast<float>(ms);
}

void CommonLayer::prepareFonts(float pixelsPerPoint) {
    // The counters' digits and signs with the words beside them, and the titles.
    engine::Dictionary* texts = GameManager::singleton()->getCurrentDictionary();
    const std::string counters =
        " 0123456789.+PTS " + texts->stringForKey("level") + " " + texts->stringForKey("score");
    engine::LabelTTF::prepareFont(kFontA, kCounterSize, counters, pixelsPerPoint);
    engine::LabelTTF::prepareFont(kFontA, kTenthsSize, counters, pixelsPerPoint);
    engine::LabelTTF::prepareFont(kFontA, kTitleSize, texts->stringForKey("youWin") + texts->stringForKey("youLose"),
                                  pixelsPerPoint);
}

void CommonLayer::prepareFontsOnce(float pixelsPerPoint) {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    prepareFonts(pixelsPerPoint);
}

void CommonLayer::onEnter() {
    engine::Layer::onEnter();
    GameManager* game = GameManager::singleton();
    pictures::prefetchPauseMenu();  // so opening the pause menu decodes nothing
    pictures::prefetchEndTitle();   // nor the title at the end
    endTime = static_cast<double>(getTimeTick()) + game->getMinigameTotalTime();
    const engine::Color3B colour = getColorForMinigame();

    engine::Sprite* coin = engine::Sprite::create(kCoinPicture);
    coin->setScale(0.8f);
    coin->setPosition(22, 453);
    addChild(coin, 1);

    coinsLabel = engine::LabelTTF::create(format(" %d ", game->getCoins()), kFontA, kCounterSize);
    coinsLabel->setAnchorPoint({0, 0.5f});
    coinsLabel->setPosition(35, 453);
    coinsLabel->setColor(colour);
    addChild(coinsLabel, 1);

    engine::Dictionary* texts = game->getCurrentDictionary();
    engine::LabelTTF* levelLabel =
        engine::LabelTTF::create(format(" %s %d ", texts->stringForKey("level"), game->getLevel()), kFontA,
                                 kCounterSize);
    levelLabel->setAnchorPoint({0, 0.5f});
    levelLabel->setPosition(115, 463);
    levelLabel->setColor(colour);
    addChild(levelLabel, 1);

    scoreLabel =
        engine::LabelTTF::create(format(" %s %d ", texts->stringForKey("score"), game->getScore()), kFontA,
                                 kCounterSize);
    scoreLabel->setAnchorPoint({0, 0.5f});
    scoreLabel->setPosition(115, 443);
    scoreLabel->setColor(colour);
    addChild(scoreLabel, 1);

    // Only three heart pictures exist; more lives than that are not drawn.
    const int heartCount = std::clamp(game->getLives(), 0, 3);
    for (int i = 0; i < heartCount; ++i) {
        hearts[i] = engine::Sprite::create(pictures::heartOf(static_cast<int>(game->getCurrentGameId()), i + 1));
        hearts[i]->setPosition(157 + 29 * i, 453);
        hearts[i]->setVisible(true);
        addChild(hearts[i], 1);
    }

    const int total = static_cast<int>(game->getMinigameTotalTime());
    // The time left is what the clock shows until the first frame counts it
    // down: a pause carried over from the card freezes before that frame, and
    // a skip from it (or from the card) is worth the full time, a quick win.
    remainingTime = total;
    secondsLabel = engine::LabelTTF::create(format(" %d ", total / 1000), kFontA, kCounterSize);
    secondsLabel->setColor(colour);
    secondsLabel->setAnchorPoint({0, 0});
    const float h = secondsLabel->getContentSize().height;
    secondsLabel->setPosition(235, 453 - h / 2);
    addChild(secondsLabel, 1);

    tenthsLabel = engine::LabelTTF::create(format(" .%d ", (total % 1000) / 100), kFontA, kTenthsSize);
    tenthsLabel->setColor(colour);
    tenthsLabel->setAnchorPoint({0, 0});
    tenthsLabel->setPosition(244, 453 - h / 2 + 0.5f);
    addChild(tenthsLabel, 1);

    engine::MenuItemImage* pauseItem =
        engine::MenuItemImage::create("buttonPause.png", "buttonPause.png", this, &CommonLayer::menuPauseCallback);
    pauseButton = pauseItem;
    pauseItem->setPosition(290, 447);
    engine::Menu* pauseMenu = engine::Menu::create(pauseItem);
    pauseMenu->setPosition(0, 0);
    addChild(pauseMenu, 1);

    // Spread the strip over the width in six equal gaps.
    auto left = [](engine::Node* n) { return n->boundingBox().minX(); };
    auto right = [](engine::Node* n) { return n->boundingBox().maxX(); };
    auto width = [](engine::Node* n) { return n->getContentSize().width; };
    engine::Node* lastHeart = heartCount > 0 ? hearts[heartCount - 1] : nullptr;
    double heartsSpan = lastHeart ? std::fabs(right(lastHeart) - left(hearts[0])) : 0.0;
    double totalWidth = std::fabs(right(coinsLabel) - left(coin));
    totalWidth += std::max(width(levelLabel), width(scoreLabel));
    totalWidth += heartsSpan;
    totalWidth += std::fabs(right(tenthsLabel) - left(secondsLabel));
    totalWidth += width(pauseItem);
    const float gap = static_cast<float>((320 - totalWidth) / 6);

    coin->setPositionX(width(coin) / 2 + gap);
    coinsLabel->setPositionX(coin->getPositionX() + 13);
    levelLabel->setPositionX(right(coinsLabel) + gap);
    scoreLabel->setPositionX(levelLabel->getPositionX());
    float afterLabels = std::max(right(levelLabel), right(scoreLabel)) + gap;
    if (heartCount > 0) {
        hearts[0]->setPositionX(afterLabels + width(hearts[0]) / 2);
        for (int i = 1; i < heartCount; ++i) hearts[i]->setPositionX(hearts[0]->getPositionX() + 29 * i);
        afterLabels = right(lastHeart) + gap;
    }
    secondsLabel->setPositionX(afterLabels);
    tenthsLabel->setPositionX(secondsLabel->getPositionX() + 9);
    pauseItem->setPositionX(tenthsLabel->getPositionX() + width(tenthsLabel) + gap + width(pauseItem) / 2);

    if (pauseHandedOver) openHandedOverPause();
}

void CommonLayer::openHandedOverPause() {
    pauseHandedOver = false;
    engine::Scene* scene = runningScene();
    if (!scene || scene != getParent()) return;
    // The press was heard (its sound and event) by the overlay before; the
    // menu is drawn in this very frame, so the freeze need not wait.
    if (!scene->getChildByTag(kPauseMenuTag)) {
        if (PauseLayer* pauseLayer = PauseLayer::create()) scene->addChild(pauseLayer, kPauseMenuZ, kPauseMenuTag);
    }
    pauseRequested = true;
    pauseFunction();
}

void CommonLayer::onExit() {
    engine::Director& director = engine::Director::shared();
    unschedule(&CommonLayer::realPauseCallback);
    // A pause of this overlay must not outlive it: the director would stay
    // frozen under a scene whose overlay knows nothing of it.
    if (paused) {
        director.resume();
        GameManager::singleton()->resumeMusic();
        GameManager::singleton()->resumeSoundEffects();
        paused = false;
    }
    engine::Scene* next = director.getNextScene();
    takePauseHeldAtTheHandOver(next);
    // The player's pause goes over to the overlay of the scene that follows
    // (the card's minigame, the next card); without one (game over) it ends.
    if (pauseRequested) {
        pauseRequested = false;
        if (auto* nextOverlay = next ? dynamic_cast<CommonLayer*>(next->getChildByTag(kOverlayTag)) : nullptr)
            nextOverlay->pauseHandedOver = true;
    }
    engine::Layer::onExit();
}

void CommonLayer::takePauseHeldAtTheHandOver(engine::Scene* next) {
    // A finger that went down on the pause button and is still on it when the
    // scene gives way would lift on the next scene, where no button hears it:
    // the press decides, and the pause goes over as one pressed a moment
    // earlier. The game-over screen has no overlay to take it.
    if (!pauseButton || !pauseButton->isSelected() || paused || pauseRequested) return;
    if (!next || !dynamic_cast<CommonLayer*>(next->getChildByTag(kOverlayTag))) return;
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    engine::Analytics::shared().logEvent("Press PAUSE");
    pauseRequested = true;
}

void CommonLayer::update(float) {
    const float now = getTimeTick();
    GameManager* game = GameManager::singleton();
    if (!isPresentation && !ended) {
        remainingTime = static_cast<int>(endTime - now);
        if (remainingTime >= 0 && remainingTime <= game->getMinigameTotalTime()) {
            secondsLabel->setString(format(" %d ", remainingTime / 1000));
            tenthsLabel->setString(format(" .%d ", (remainingTime % 1000) / 100));
        } else if (remainingTime < 0) {
            secondsLabel->setString(" 0 ");
            tenthsLabel->setString(" .0 ");
        }
    }
    if (now >= endTime) endMinigameShowTitle(game->isResistingMinigame());
}

void CommonLayer::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

bool CommonLayer::touchBegan(engine::Touch* touch) {
    // Claimed (and so swallowed) touches never reach the minigame below.
    return paused || touch->getLocation().y > kStripBottom;
}

void CommonLayer::keyBackClicked() { menuPauseCallback(this); }

void CommonLayer::keyMenuClicked() { menuPauseCallback(this); }

void CommonLayer::menuPauseCallback(engine::Ref*) {
    if (paused) return;
    engine::Scene* scene = runningScene();
    // A second press (a key) in the 0.1 s before the freeze would stack a
    // second pause menu that resuming could never remove.
    if (!scene || scene->getChildByTag(kPauseMenuTag)) return;
    if (gameOverComesBeforeTheFreeze()) return;
    GameManager::singleton()->playSoundEffect(kSelectSound, false);
    if (PauseLayer* pauseLayer = PauseLayer::create()) scene->addChild(pauseLayer, kPauseMenuZ, kPauseMenuTag);
    pauseRequested = true;
    schedule(&CommonLayer::realPauseCallback, kFreezeDelaySeconds);
    engine::Analytics::shared().logEvent("Press PAUSE");
}

bool CommonLayer::gameOverComesBeforeTheFreeze() const {
    // Into a card or a minigame a late pause goes over with the hand-over
    // (onExit). The game-over screen has no overlay to take it: a press whose
    // freeze would come at or after that hand-over is not taken, or its menu
    // would only flash up and vanish. One frame of margin covers the rounding
    // of the two timers.
    if (engine::Scene* next = engine::Director::shared().getNextScene())
        return !dynamic_cast<CommonLayer*>(next->getChildByTag(kOverlayTag));
    if (result != 2 || GameManager::singleton()->getLives() > 1) return false;
    auto* handOver = dynamic_cast<engine::FiniteTimeAction*>(getActionByTag(kHandOverActionTag));
    if (!handOver) return true;
    const float left = handOver->getDuration() - handOver->getElapsed();
    return left <= kFreezeDelaySeconds + static_cast<float>(engine::Director::shared().getAnimationInterval());
}

void CommonLayer::realPauseCallback(float) {
    unschedule(&CommonLayer::realPauseCallback);
    // In the frame of a hand-over the next scene is already queued: a freeze
    // now would stop the director under it. The pause goes over with the
    // hand-over instead (onExit).
    if (!isRunning() || engine::Director::shared().getNextScene()) return;
    pauseFunction();
}

void CommonLayer::pauseFunction() {
    if (paused) return;
    // A pause that comes from elsewhere (the application leaving for the
    // background) before the delayed pause fired takes its place: otherwise the
    // delayed one would freeze the game again right after the resume.
    unschedule(&CommonLayer::realPauseCallback);
    GameManager* game = GameManager::singleton();
    game->pauseMusic();
    game->pauseSoundEffects();
    engine::Director::shared().pause();
    pauseSchedulerAndActions();
    if (engine::Node* minigame = runningMinigame()) minigame->pauseSchedulerAndActions();
    pauseStartTime = getTimeTick();
    paused = true;
}

void CommonLayer::resumeFunction() {
    if (!paused) return;
    GameManager* game = GameManager::singleton();
    engine::Director::shared().resume();
    resumeSchedulerAndActions();
    game->resumeMusic();
    game->resumeSoundEffects();
    engine::Node* minigame = runningMinigame();
    if (minigame) minigame->resumeSchedulerAndActions();
    const float pausedFor = getTimeTick() - pauseStartTime;
    endTime += pausedFor;
    if (game->getCurrentGameId() == 4 && minigame) notifyCutFruitOfPause(minigame, pausedFor);
    paused = false;
}

void CommonLayer::menuResumeCallback(engine::Ref*) {
    // A button pressed in the 0.1 s before the freeze closes the menu the
    // freeze was waiting for; freezing afterwards would leave the game stuck
    // with no menu to resume it.
    unschedule(&CommonLayer::realPauseCallback);
    pauseRequested = false;
    if (engine::Scene* scene = runningScene()) {
        if (engine::Node* pauseLayer = scene->getChildByTag(kPauseMenuTag)) {
            // The press that closes the menu is still being handled by one of
            // its buttons: keep the menu alive until the end of the frame.
            pauseLayer->retain();
            pauseLayer->autorelease();
            scene->removeChild(pauseLayer, true);
        }
    }
    resumeFunction();
}

void CommonLayer::menuCloseCallback(engine::Ref* sender) {
    menuResumeCallback(sender);
    GameManager::singleton()->playMenuMusic();
    engine::Director::shared().replaceScene(Menu::scene());
}

void CommonLayer::skipMinigame() {
    GameManager* game = GameManager::singleton();
    shownCoins = game->getCoins();
    if (game->getCoins() < kSkipPrice || game->getSkips() < 1) return;
    // Once a minigame has its result a skip could change nothing: charging for
    // it would take the player's coins for no win.
    if (result != 0) return;
    engine::Analytics::shared().logEvent("SKIP game (with params)", {{"Money", game->getCoins()},
                                                                     {"Level", game->getLevel()},
                                                                     {"Score", game->getScore()},
                                                                     {"Continues", game->getContinues()},
                                                                     {"Skips", game->getSkips()}});
    game->setSkips(game->getSkips() - 1);
    menuResumeCallback(this);
    ended = true;
    game->addCoins(-kSkipPrice);
    schedule(&CommonLayer::coinsAnimation, 0.04f);
    endMinigameShowTitle(true);
}

void CommonLayer::coinsAnimation(float) {
    GameManager* game = GameManager::singleton();
    if (shownCoins > game->getCoins()) {
        coinSoundId = game->playSoundEffect(kCoinSound, false);
        shownCoins = std::max(shownCoins - 3, game->getCoins());
        if (coinsLabel) coinsLabel->setString(format(" %d ", shownCoins));
    } else {
        engine::AudioEngine::shared().stopEffect(coinSoundId);
        unschedule(&CommonLayer::coinsAnimation);
    }
}

void CommonLayer::pointsAnimation(float) {
    GameManager* game = GameManager::singleton();
    if (shownScore < game->getScore()) {
        // Wins worth fewer than 40 points have a step of 0; count by one then,
        // so the refresh still comes to an end.
        shownScore = std::min(shownScore + std::max(scoreStep, 1), game->getScore());
        if (scoreLabel) {
            engine::Dictionary* texts = game->getCurrentDictionary();
            scoreLabel->setString(format(" %s %d ", texts->stringForKey("score"), game->getScore()));
        }
    } else {
        unschedule(&CommonLayer::pointsAnimation);
    }
}

void CommonLayer::endMinigameShowTitle(bool won) {
    if (result != 0) return;
    GameManager* game = GameManager::singleton();
    stopMinigameControls();
    result = won ? 1 : 2;
    ended = true;
    if (won && game->getMinigameTotalTime() - remainingTime <= 1000) game->unlockAchievement(ACH_QUICK_WIN);

    const engine::Color3B colour = getColorForMinigame();
    engine::Dictionary* texts = game->getCurrentDictionary();
    std::string title = " " + texts->stringForKey(won ? "youWin" : "youLose") + " ";
    engine::LabelTTF* titleLabel = engine::LabelTTF::create(title, kFontA, kTitleSize);
    titleLabel->setPosition(160, 240);
    titleLabel->setColor(colour);
    addChild(titleLabel, 10);

    if (won) {
        pictures::prefetchNextCards();  // one of them follows this title
        const int points = game->isResistingMinigame() ? 10 * (game->getDifficulty() + 1) : remainingTime / 100;
        shownScore = game->getScore();
        scoreStep = static_cast<int>(points / 40.0);
        game->setScore(game->getScore() + points);
        schedule(&CommonLayer::pointsAnimation, 0.05f);

        engine::Sprite* pointsBadge = engine::Sprite::create(kPlusCoinPicture);
        pointsBadge->setPosition(125, 404);
        addChild(pointsBadge, 10);
        engine::LabelTTF* pointsLabel = engine::LabelTTF::create(format(" +%d PTS ", points), kFontA, kCounterSize);
        pointsLabel->setPosition(125, 397);
        pointsLabel->setColor(kRewardGrey);
        addChild(pointsLabel, 11);

        game->addCoins(1);
        if (coinsLabel) coinsLabel->setString(format(" %d ", game->getCoins()));

        engine::Sprite* coinBadge = engine::Sprite::create(kPlusCoinPicture);
        coinBadge->setPosition(50, 412);
        addChild(coinBadge, 10);
        engine::Sprite* coin = engine::Sprite::create(kCoinPicture);
        coin->setAnchorPoint({1, 0.5f});
        coin->setScale(0.7f);
        coin->setPosition(50, 405);
        addChild(coin, 11);
        engine::LabelTTF* plusOne = engine::LabelTTF::create(" +1 ", kFontA, kCounterSize);
        plusOne->setAnchorPoint({0, 0.5f});
        plusOne->setPosition(50, 405);
        plusOne->setColor(kRewardGrey);
        addChild(plusOne, 11);

        game->playSoundEffect(kCoinSound, false);
    } else {
        game->playSoundEffect(kLoseSound, false);
        // The life is taken 2 s later: the last heart goes, the others blink.
        const int n = game->getLives();
        if (n <= 1) pictures::prefetchGameOver();  // the run ends with this title
        else pictures::prefetchNextCards();
        for (int i = 0; i < n && i < 3; ++i) {
            if (!hearts[i]) continue;
            if (i < n - 1) {
                hearts[i]->runAction(engine::Blink::create(0.8f, 4));
            } else {
                hearts[i]->setVisible(false);
            }
        }
    }

    engine::Action* handOver = engine::Sequence::create(engine::DelayTime::create(kHandOverSeconds),
                                                        engine::CallFunc::create([this] { endGameCallback(0); }));
    handOver->setTag(kHandOverActionTag);
    runAction(handOver);
}

void CommonLayer::stopMinigameControls() {
    auto* minigame = dynamic_cast<engine::Layer*>(runningMinigame());
    if (!minigame) return;
    minigame->setTouchEnabled(false);
    minigame->setAccelerometerEnabled(false);
    // A minigame's buttons (Football's kick) take touches of their own: they
    // stop too, or a press under the end title would still kick, with its
    // sound. The calculator's keys are meant to stay on: a key after the
    // verdict clicks and types, and its report is ignored.
    if (!dynamic_cast<CalculatorGame*>(minigame)) disableMenusUnder(minigame);
}

void CommonLayer::endGameCallback(float) { GameManager::singleton()->endMinigame(result == 1); }
