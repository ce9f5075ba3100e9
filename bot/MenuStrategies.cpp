// The bot on the menus: main menu → play → arcade; on the game-over screen
// revive when the button is on (and the bot is told to), else home.
#include "bot/Autoplay.h"
#include "bot/SceneReading.h"
#include "engine/Menu.h"

namespace bot {

namespace {

// Presses one of a list of buttons, then waits a while before pressing again
// on the same screen (a screen that has not gone away may not have seen it).
class ButtonStrategy : public Strategy {
public:
    explicit ButtonStrategy(std::vector<std::vector<std::string>> choices) : choices_(std::move(choices)) {}
    void reset() override { nextPressFrame_ = 0; }
    std::optional<engine::Vec2> chooseTap(const View& view) override {
        if (view.framesOnScreen < nextPressFrame_) return std::nullopt;
        for (const auto& paths : pick(view)) {
            engine::MenuItemImage* button = nullptr;
            for (const std::string& path : paths)
                if ((button = findButton(view.screen, {path}))) break;
            if (button) {
                nextPressFrame_ = view.framesOnScreen + kRetryFrames;
                return onScreen(button);
            }
        }
        return std::nullopt;
    }

protected:
    virtual std::vector<std::vector<std::string>> pick(const View&) { return choices_; }
    std::vector<std::vector<std::string>> choices_;

private:
    static constexpr int kRetryFrames = 180;
    int nextPressFrame_ = 0;
};

class GameOverStrategy : public ButtonStrategy {
public:
    GameOverStrategy()
        : ButtonStrategy({{"Menus/gameOver/reviveEn.png", "Menus/gameOver/reviveEs.png"},
                          {"Menus/gameOver/homeButton.png"}}) {}

protected:
    std::vector<std::vector<std::string>> pick(const View& view) override {
        if (view.options->revive) return choices_;
        return {choices_.back()};
    }
};

}  // namespace

std::unique_ptr<Strategy> makeMainMenuStrategy() {
    return std::make_unique<ButtonStrategy>(std::vector<std::vector<std::string>>{{"Menus/mainMenu/play.png"}});
}

std::unique_ptr<Strategy> makePlayMenuStrategy() {
    return std::make_unique<ButtonStrategy>(std::vector<std::vector<std::string>>{
        {"Menus/collectionMenu/arcadeButtonEn.png", "Menus/collectionMenu/arcadeButtonEs.png"}});
}

std::unique_ptr<Strategy> makeGameOverStrategy() { return std::make_unique<GameOverStrategy>(); }

}  // namespace bot
