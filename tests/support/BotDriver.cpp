// The bot on a headless stage (see BotDriver.h).
#include "BotDriver.h"

#include "core/GameManager.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "frame/CommonLayer.h"

namespace zqtest {

// Runs the autoplay bot against the headless stage frame by frame and plays one minigame to its
// result. Each frame advances the stage first, then asks the bot for input on the scene now
// running and passes every event to the stage, so the input takes effect in the gap before the
// next frame. The minigame run repeats that step until the overlay reports a result.
void BotDriver::frame() {
    stage_.advanceFrames(1);
    for (const bot::InputEvent& e : player_.step(engine::Director::shared().getRunningScene())) {
        switch (e.kind) {
            case bot::InputEvent::Kind::TouchDown: stage_.touchDown(e.at, e.id); break;
            case bot::InputEvent::Kind::TouchMove: stage_.touchMove(e.at, e.id); break;
            case bot::InputEvent::Kind::TouchUp: stage_.touchUp(e.at, e.id); break;
            case bot::InputEvent::Kind::Back: stage_.pressBack(); break;
            case bot::InputEvent::Kind::Tilt: stage_.accelerate(e.x, e.y, e.z); break;
        }
    }
    seen_.insert(bot::Autoplay::screenClassName(engine::Director::shared().getRunningScene()));
}

CommonLayer* BotDriver::overlay() {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    return scene ? dynamic_cast<CommonLayer*>(scene->getChildByTag(1)) : nullptr;
}

engine::Node* BotDriver::minigameLayer() {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    return scene ? scene->getChildByTag(0) : nullptr;
}

int BotDriver::playMinigame(int id, const std::string& className, int level, int maxSeconds) {
    GameManager* game = GameManager::singleton();
    engine::Director::shared().runWithScene(engine::Scene::create());
    stage_.advanceFrames(1);
    game->runConcreteGame(id);
    for (int i = 0; i < level; ++i) game->incLevel();
    auto running = [&] {
        // Both nodes are looked up again on each call because a frame may change the running
        // scene, which would leave kept pointers stale.
        engine::Node* layer = minigameLayer();
        CommonLayer* o = overlay();
        return layer && o && !o->isPresentationMode() && layer->className() == className;
    };
    // Waits at most 180 frames for the layer; a wrong class name or an unfinished presentation
    // ends in 0.
    for (int i = 0; i < 60 * 3 && !running(); ++i) frame();
    if (!running()) return 0;
    // With the default 12 seconds this is at most 720 frames, and it also stops if the overlay
    // disappears.
    for (int i = 0; i < 60 * maxSeconds && overlay() && overlay()->getResult() == 0; ++i) frame();
    return overlay() ? overlay()->getResult() : 0;
}

int playWithoutTouching(engine::testing::HeadlessStage& stage, int id, const std::string& className, int level) {
    bot::Options options;
    options.playMinigames = false;
    bot::Autoplay player(options);
    BotDriver driver(stage, player);
    return driver.playMinigame(id, className, level);
}

}  // namespace zqtest
