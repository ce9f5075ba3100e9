// What the host draws around the game, outside the game's own drawing: a
// slim navigation strip like a phone's navigation bar (Back, Quit on the
// main menu, mouse tilt on a minigame played by tilting, "?" for the
// controls), a banner of hints over the frame's
// bottom edge, and the gamepad's pointer. The strip sits in the window's
// letterbox: below the game when the window has room for it there (the
// game's frame is then the window less the strip), at the bottom of the
// right-hand bar in a wide window (its buttons one above the other when the
// bar is narrow), and over the game's bottom edge only when there is no
// letterbox to speak of. Positions are output pixels (origin top
// left) unless named points; one point is the game's own point on screen.
#pragma once

#include <optional>
#include <string>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace engine {
class Renderer;
}

namespace host {

// The strip's height in points (the game's points: 22 is 44 pixels at 640 x 960).
inline constexpr float kStripPoints = 22;

enum class StripButton { None, Back, Quit, Help, Tilt };

struct ChromeLayout {
    engine::Size gameFrame;  // the frame the game's view fits into, from the output's top left
    engine::Rect strip;      // empty when there is no strip
    float pixelsPerPoint = 1;
    bool stripOverGame = false;  // no letterbox: the strip covers the game's bottom edge
    bool stacked = false;        // a narrow side bar: the buttons one above the other
};

// Where the strip goes in an output of `pixels` (the game shows 320 x 480 whole, keeping its aspect).
ChromeLayout layoutChrome(engine::Size pixels, bool strip);

class HostChrome {
public:
    explicit HostChrome(std::string fontPath);
    ~HostChrome();

    void setStripShown(bool on) { stripShown_ = on; }
    bool stripShown() const { return stripShown_; }
    // The strip's words: Back, Quit, mouse tilt.
    void setWords(const std::string& back, const std::string& quit, const std::string& tilt);
    void setQuitOffered(bool on) { quitOffered_ = on; }
    bool quitOffered() const { return quitOffered_; }
    // Mouse tilt's switch (where the game is played by tilting), lit while on.
    void setTiltOffered(bool offered, bool on) {
        tiltOffered_ = offered;
        tiltOn_ = on;
    }
    bool tiltOffered() const { return tiltOffered_; }
    // A line of text over the game's bottom edge; "" hides it. With `designY`, the
    // banner is centred at that height of the game's own 320 x 480 points instead
    // (where a screen has nothing a player needs).
    void setBanner(const std::string& text, std::optional<float> designY = std::nullopt) {
        banner_ = text;
        bannerY_ = designY;
    }
    const std::string& banner() const { return banner_; }
    std::optional<float> bannerY() const { return bannerY_; }
    // The gamepad's pointer, in output pixels; nullopt hides it.
    void setPointer(std::optional<engine::Vec2> px) { pointer_ = px; }
    std::optional<engine::Vec2> pointer() const { return pointer_; }

    // Lays the chrome out for this frame's output; the game's view takes layout().gameFrame.
    const ChromeLayout& layoutFor(engine::Size pixels);
    const ChromeLayout& layout() const { return layout_; }

    // The strip's button under an output pixel (None outside the strip).
    StripButton buttonAt(engine::Vec2 px) const;
    bool stripContains(engine::Vec2 px) const;
    void setPressed(StripButton b) { pressed_ = b; }

    // After the game's frame (and the host's panels): the strip, the banner and the pointer.
    void draw(engine::Renderer& renderer);
    bool drawsAnything() const;

private:
    struct Placed {
        StripButton button;
        engine::Rect px;  // output pixels, origin top left
    };
    std::vector<Placed> buttons() const;
    void rebuild(engine::Renderer& renderer);
    std::string signature() const;

    std::string fontPath_;
    bool stripShown_ = false;
    bool quitOffered_ = false;
    bool tiltOffered_ = false, tiltOn_ = false;
    std::string backWord_ = "Back", quitWord_ = "Quit", tiltWord_ = "Mouse tilt";
    std::string banner_;
    std::optional<float> bannerY_;
    std::optional<engine::Vec2> pointer_;
    StripButton pressed_ = StripButton::None;
    ChromeLayout layout_;
    engine::Size output_;
    engine::Rect gameViewport_;  // pixels, origin top left
    engine::RefPtr<engine::Node> root_;
    engine::RefPtr<engine::Node> pointerNode_;
    std::string built_;
};

}  // namespace host
