// Couples: six cards lie face down in two columns of three, three couples of
// equal pictures. Tap two cards to turn them over; a couple stays face up, two
// different cards blink and turn back after half a second, and another try
// may start at once. Won when every couple is found; if the time runs out
// first the overlay ends it as lost.
#include "minigames/CouplesGame.h"

#include "core/GameManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "frame/CommonLayer.h"

namespace {
constexpr int kOverlayTag = 1;
constexpr int kCardsInPlay = 6;  // the same table at every difficulty
constexpr float kTurnBackDelay = 0.5f;
constexpr float kFlipSeconds = 0.1f;
constexpr float kCloserDepth = 32;
const int kTableX[kCardsInPlay] = {100, 100, 100, 220, 220, 220};
const int kTableY[kCardsInPlay] = {87, 205, 320, 87, 205, 320};
const char* const kFrontPictures[kCardsInPlay] = {"8CouplesGame/couple1.png", "8CouplesGame/couple1.png",
                                                   "8CouplesGame/couple2.png", "8CouplesGame/couple2.png",
                                                   "8CouplesGame/couple3.png", "8CouplesGame/couple3.png"};
const char* const kBackPicture = "8CouplesGame/back.png";
}  // namespace

engine::Rect CouplesGame::cardBox(const engine::Node* card) {
    // The whole card, also while a flip squashes its drawing: a turn is a
    // camera effect and does not make the card narrower to the finger.
    const engine::Size size = card->getContentSize();
    const float w = size.width * card->getScaleX();
    const float h = size.height * card->getScaleY();
    const engine::Vec2 at = card->getPosition();
    return engine::Rect(at.x - w / 2, at.y - h / 2, w, h);
}

CouplesGame* CouplesGame::create() { return engine::createObject<CouplesGame>(); }

bool CouplesGame::isCouple(int card, int first) {
    return card % 2 == 0 ? first == card + 1 : first == card - 1;
}

bool CouplesGame::init() {
    if (!engine::Layer::init()) return false;
    scheduleUpdate();
    setTouchEnabled(true);
    engine::Sprite* background = engine::Sprite::create("8CouplesGame/background.jpg");
    background->setPosition(160, 240);
    background->setVisible(true);
    addChild(background, 0);

    firstCard = -1;
    secondCard = -1;
    couplesFound = 0;
    positionFree.fill(-1);
    cardCount = kCardsInPlay;
    for (int p = 0; p < cardCount; ++p) {
        positionX[p] = kTableX[p];
        positionY[p] = kTableY[p];
    }
    for (int j = 0; j < cardCount; ++j) cardFronts[j] = engine::Sprite::create(kFrontPictures[j]);
    for (int j = 0; j < cardCount; ++j) {
        const int p = obtainFreePosition();
        const engine::Vec2 at(static_cast<float>(positionX[p]), static_cast<float>(positionY[p]));
        cardFronts[j]->setPosition(at);
        cardFronts[j]->setVisible(false);
        addChild(cardFronts[j], 1);
        cardBacks[j] = engine::Sprite::create(kBackPicture);
        cardBacks[j]->setPosition(at);
        addChild(cardBacks[j], 1);
        cardTurned[j] = false;
        turnBackTimers[j] = 0;
    }
    return true;
}

int CouplesGame::obtainFreePosition() {
    // Called once per card, so a free position is always left to find.
    int p = 0;
    do {
        p = static_cast<int>(engine::Random::lrand48() % cardCount);
    } while (positionFree[p] != -1);
    positionFree[p] = 0;
    return p;
}

void CouplesGame::update(float dt) {
    for (int i = 0; i < cardCount; ++i) {
        if (turnBackTimers[i] <= 0) continue;
        turnBackTimers[i] -= dt;
        if (turnBackTimers[i] <= 0) {
            flip(cardFronts[i], cardBacks[i]);
            cardTurned[i] = false;
        }
    }
    if (couplesFound == cardCount / 2) {
        // Reported every frame from now on; the overlay keeps only the first.
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        if (auto* overlay = scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(kOverlayTag)) : nullptr)
            overlay->endMinigameShowTitle(true);
    }
}

void CouplesGame::registerWithTouchDispatcher() {
    engine::Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
}

// Every touch is claimed; the card is chosen where the finger lifts.
bool CouplesGame::touchBegan(engine::Touch*) { return true; }

void CouplesGame::touchEnded(engine::Touch* touch) {
    const engine::Vec2 at = touch->getLocation();
    for (int i = 0; i < cardCount; ++i) {
        // The front's box counts while it is hidden: it lies where the back does.
        if (!cardBox(cardFronts[i]).containsPoint(at)) continue;
        if (cardTurned[i]) return;
        if (selectedCards == 0) {
            flip(cardBacks[i], cardFronts[i]);
            selectedCards = 1;
            firstCard = i;
            cardTurned[i] = true;
        } else if (selectedCards == 1) {
            flip(cardBacks[i], cardFronts[i]);
            selectedCards = 2;
            secondCard = i;
            cardTurned[i] = true;
        }
        if (selectedCards == 2) {
            if (isCouple(i, firstCard)) {
                // Both cards stay face up and turned for the rest of the game.
                selectedCards = 0;
                firstCard = -1;
                secondCard = -1;
                couplesFound += 1;
            } else {
                // The two stay turned until the update turns them back; the next try may start now.
                turnBackTimers[firstCard] = kTurnBackDelay;
                turnBackTimers[secondCard] = kTurnBackDelay;
                cardFronts[firstCard]->runAction(engine::Blink::create(kTurnBackDelay, 2));
                cardFronts[secondCard]->runAction(engine::Blink::create(kTurnBackDelay, 2));
                selectedCards = 0;
            }
        }
    }
}

void CouplesGame::flip(engine::Node* shown, engine::Node* hidden) {
    GameManager::singleton()->playSoundEffect("Sounds/flipcard.mp3", false);
    auto turn = [] { return engine::OrbitCamera::create(kFlipSeconds, 1, 0, 0, 180, 0, 0); };
    shown->runAction(engine::Sequence::create(
        engine::CallFunc::create([this](engine::Node* n) { bringCloser(n); }), turn(),
        engine::CallFunc::create([this](engine::Node* n) { setInvisible(n); }),
        engine::CallFunc::create([this](engine::Node* n) { restorePosition(n); })));
    hidden->runAction(engine::Sequence::create(
        engine::CallFunc::create([this](engine::Node* n) { bringCloser(n); }), turn(),
        engine::CallFunc::create([this](engine::Node* n) { setVisible(n); }),
        engine::CallFunc::create([this](engine::Node* n) { restorePosition(n); })));
}

void CouplesGame::setInvisible(engine::Node* node) { node->setVisible(false); }

void CouplesGame::setVisible(engine::Node* node) { node->setVisible(true); }

void CouplesGame::bringCloser(engine::Node* node) { node->setVertexZ(kCloserDepth); }

void CouplesGame::restorePosition(engine::Node* node) { node->setVertexZ(0); }
