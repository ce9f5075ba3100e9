// The host's own screens drawn over the game: achievements, a leaderboard,
// the sandbox purchase confirmation and the interstitial placeholder. One
// panel shows at a time (others wait their turn); while any shows, the host
// tells the game it is in the background, as a phone does when another
// activity covers it. Positions are design points (320 × 480, origin bottom
// left); docs/cli.md lists the buttons so scripts can tap them.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace engine {
class Renderer;
}

namespace host {

struct OverlayLine {
    std::string text;
    // A small square before the text: none, done (green) or not yet (grey).
    enum class Mark { None, Done, Open } mark = Mark::None;
};

struct OverlayButton {
    std::string id;    // handed to onClose
    std::string text;
    engine::Rect rect;
};

struct OverlayPanel {
    enum class Style { Dialog, Interstitial } style = Style::Dialog;
    std::string kind;  // "achievements", "leaderboard", "purchase", "interstitial", "message"
    std::string title;
    std::vector<OverlayLine> lines;
    std::vector<OverlayButton> buttons;
    std::string backButton;  // the button the back key stands for
    std::function<void(const std::string& buttonId)> onClose;
};

// Where the buttons of a dialog sit.
inline constexpr engine::Rect kSingleButton{100, 68, 120, 40};
inline constexpr engine::Rect kCancelButton{36, 68, 120, 40};
inline constexpr engine::Rect kConfirmButton{164, 68, 120, 40};
inline constexpr engine::Rect kAdCloseButton{274, 434, 40, 40};

class HostOverlay {
public:
    explicit HostOverlay(std::string fontPath);
    ~HostOverlay();

    void show(OverlayPanel panel);
    bool visible() const { return !panels_.empty(); }
    const OverlayPanel* current() const { return panels_.empty() ? nullptr : &panels_.front(); }
    // Called with true when the first panel opens and false when the last one closes.
    void setVisibilityListener(std::function<void(bool)> listener) { visibilityListener_ = std::move(listener); }

    // Touches in design points; the overlay takes every touch while it shows.
    void touchDown(engine::Vec2 p);
    void touchMove(engine::Vec2 p);
    void touchUp(engine::Vec2 p);
    void back();
    // Closes the current panel as if that button was pressed.
    // By value: the id often lives in the panel that the press closes.
    void press(std::string buttonId);

    void draw(engine::Renderer& renderer);

private:
    int buttonAt(engine::Vec2 p) const;
    void build();
    void recolourButtons();

    std::string fontPath_;
    std::deque<OverlayPanel> panels_;
    engine::RefPtr<engine::Node> root_;
    std::vector<engine::Node*> buttonNodes_;  // children of root_
    int downButton_ = -1;
    int pressedButton_ = -1;
    std::function<void(bool)> visibilityListener_;
};

}  // namespace host
