// The host's own screens drawn over the game: achievements, a leaderboard,
// the sandbox purchase confirmation and the interstitial placeholder. One
// panel shows at a time (others wait their turn); while any shows, the host
// tells the game it is in the background, as a phone does when another
// activity covers it. Positions are design points (320 × 480, origin bottom
// left); docs/cli.md lists the buttons so scripts can tap them.
#pragma once

#include <deque>
#include <functional>
#include <map>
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
    std::string right = {};  // drawn against the panel's right edge (a score)
    bool highlight = false;  // the player's own row
    bool alert = false;      // said in red: what went wrong
};

struct OverlayButton {
    std::string id;    // handed to onClose
    std::string text;
    engine::Rect rect;
    bool selected = false;  // the tab that shows
    bool closes = true;     // false: onButton hears it and the panel stays (a tab)
};

// A line of text the player types in (the service's sign-in): a tap puts
// the caret in it; a secret one shows a bullet for each character.
struct OverlayField {
    std::string id;
    std::string label;
    std::string text;
    bool secret = false;
    engine::Rect rect;
    std::size_t maxChars = 64;
};

struct OverlayPanel {
    enum class Style { Dialog, Interstitial } style = Style::Dialog;
    std::string kind;  // "achievements", "leaderboard", "purchase", "interstitial", "message"
    std::string title;
    std::vector<OverlayLine> lines;
    std::vector<OverlayButton> buttons;
    std::string backButton;  // the button the back key stands for
    std::function<void(const std::string& buttonId)> onClose;
    std::function<void(const std::string& buttonId)> onButton;  // buttons that do not close
    // Panels with fields: Enter presses submitButton; onSubmit hears every
    // button with the fields' texts (before onClose).
    std::vector<OverlayField> fields;
    std::string submitButton;
    std::function<void(const std::string& buttonId, const std::map<std::string, std::string>& fields)> onSubmit;
    float firstLineY = 362;  // where the first line's middle sits
    float lineStep = 22;
    int tag = 0;  // names a panel for replace() and close(); 0: none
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

    // The typing of the current panel's fields, while it has any (the
    // program turns its text input on for as long as this is true).
    bool wantsText() const;
    void typeText(const std::string& utf8);
    void eraseText();    // the last character of the focused field
    void nextField();    // Tab
    void submit();       // Enter
    int focusedField() const { return focusedField_; }

    // The panel with that tag takes `panel`'s place (it keeps its turn) and
    // is redrawn if it shows. False when no panel has that tag.
    bool replace(int tag, OverlayPanel panel);
    // Takes the panel with that tag away without pressing anything.
    bool close(int tag);
    // A new tag for a panel.
    int newTag() { return ++lastTag_; }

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
    int focusedField_ = -1;
    int lastTag_ = 0;
    std::function<void(bool)> visibilityListener_;
    void popFront();
};

}  // namespace host
