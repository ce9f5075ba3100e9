// The host's strip, banner and gamepad pointer around the game (see HostChrome.h).
#include "host/local/HostChrome.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Label.h"
#include "engine/Renderer.h"
#include "host/local/SolidRect.h"

namespace host {

namespace {

// A strip in the right-hand bar needs room for its three buttons in a row,
// or, one above the other, for its widest word.
constexpr float kSideStripPoints = 180;
constexpr float kStackedStripPoints = 72;
constexpr float kStackedButton = 28;
// Sizes in points; buttons() multiplies them by pixelsPerPoint to get output pixels.
constexpr float kMargin = 4, kBackWidth = 70, kQuitWidth = 64, kTiltWidth = 100, kHelpWidth = 30, kGap = 6;

constexpr engine::Color3B kStrip{24, 24, 28};
constexpr engine::Color3B kButton{58, 58, 66};
constexpr engine::Color3B kButtonPressed{32, 110, 72};
constexpr engine::Color3B kBanner{20, 20, 24};
constexpr engine::Color3B kPointerRing{20, 20, 24};

// The largest 320 by 480 shape that fits, centred. A 1280x720 frame gives a scale of min(4, 1.5) =
// 1.5, so the game is 480x720 at x = 400.
engine::Rect gameViewport(engine::Size frame) {
    float s = std::min(frame.width / 320, frame.height / 480);
    // Written as a negation so that NaN is caught along with zero and negative sizes. The scale is
    // divided by later and must not be zero.
    if (!(s > 0)) s = 1;
    return {(frame.width - 320 * s) / 2, (frame.height - 480 * s) / 2, 320 * s, 480 * s};
}

// Passes a null label on, so callers have to test for it.
engine::LabelTTF* label(const std::string& text, const std::string& font, float size, engine::Vec2 at) {
    engine::LabelTTF* l = engine::LabelTTF::create(text, font, size);
    if (!l) return nullptr;
    l->setColor(engine::kWhite);
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(at);
    return l;
}

}  // namespace

// Tries four places for the strip and takes the first that fits: below the game, in the right-hand
// bar as a row, in that bar as a stack, and last over the game. The rectangles are in output
// pixels with the origin at the top left. Without a strip, the game gets the whole output.
ChromeLayout layoutChrome(engine::Size px, bool strip) {
    ChromeLayout l;
    l.gameFrame = px;
    float s = std::min(px.width / 320, px.height / 480);
    if (!(s > 0)) s = 1;
    l.pixelsPerPoint = s;
    if (!strip) return l;
    // Rounded to whole pixels. The half pixel in the test below makes up for a band that was
    // rounded up.
    const float band = std::round(kStripPoints * s);
    // Room below the game at its full size: the game's frame leaves the strip's band free.
    if (px.height - 480 * s + 0.5f >= band) {
        // The shortened frame still has the height the game needs, so the game keeps its scale and
        // only moves up.
        l.gameFrame = {px.width, px.height - band};
        l.strip = {0, px.height - band, px.width, band};
        return l;
    }
    // A wide window: the bottom of the right-hand bar.
    const float side = (px.width - 320 * s) / 2;
    // At 1280x720 the scale is 1.5 and each side bar is 400 pixels, more than the 270 needed, so
    // the buttons go in a row. At 800x600 the scale is 1.25 and the bar is 200, short of 225 but
    // above the 90 a stack needs.
    if (side >= kSideStripPoints * s) {
        l.strip = {px.width - side, px.height - band, side, band};
        return l;
    }
    if (side >= kStackedStripPoints * s) {
        // Three buttons with a gap each, plus one more gap: 3 * 34 + 6 = 108 points, or 135 pixels
        // at a scale of 1.25.
        const float tall = std::round((3 * (kStackedButton + kGap) + kGap) * s);
        l.strip = {px.width - side, px.height - tall, side, tall};
        l.stacked = true;
        return l;
    }
    // No letterbox to speak of: over the game's bottom edge.
    const engine::Rect game = gameViewport(px);
    // The game's frame is not shortened here, so the strip covers the lowest part of the picture.
    // stripOverGame makes rebuild() draw it see-through and lift the banner above it.
    l.strip = {game.origin.x, game.origin.y + game.size.height - band, game.size.width, band};
    l.stripOverGame = true;
    return l;
}

HostChrome::HostChrome(std::string fontPath) : fontPath_(std::move(fontPath)) {}
HostChrome::~HostChrome() = default;

void HostChrome::setWords(const std::string& back, const std::string& quit, const std::string& tilt) {
    backWord_ = back;
    quitWord_ = quit;
    tiltWord_ = tilt;
}

// Call this after a change of size or of the strip's visibility: the buttons, the hit tests and
// the drawing all read the layout stored here. The reference returned shows the new values after
// the next call.
const ChromeLayout& HostChrome::layoutFor(engine::Size pixels) {
    output_ = pixels;
    layout_ = layoutChrome(pixels, stripShown_);
    gameViewport_ = gameViewport(layout_.gameFrame);
    return layout_;
}

// Both drawing and hit testing take their rectangles from here, so what is seen and what is
// pressed stay the same. Quit and mouse tilt share one place, and Quit wins when both are offered.
std::vector<HostChrome::Placed> HostChrome::buttons() const {
    std::vector<Placed> out;
    if (!stripShown_ || layout_.strip.size.width <= 0) return out;
    const engine::Rect& r = layout_.strip;
    const float s = layout_.pixelsPerPoint;
    if (layout_.stacked) {
        // Back lowest, where a thumb or the mouse comes first; then Quit or mouse tilt; "?" on top.
        const float x = r.origin.x + kMargin * s, w = std::min(r.size.width - 2 * kMargin * s, 110 * s);
        // y grows downwards, so the stack is built by moving `bottom` up 34 points a button. In a
        // strip 108 points tall the buttons end at 102, 68 and 34, which leaves a gap of 6 at the
        // top.
        float bottom = r.origin.y + r.size.height - kGap * s;
        auto next = [&](StripButton b) {
            out.push_back({b, {x, bottom - kStackedButton * s, w, kStackedButton * s}});
            bottom -= (kStackedButton + kGap) * s;
        };
        next(StripButton::Back);
        if (quitOffered_) next(StripButton::Quit);
        else if (tiltOffered_) next(StripButton::Tilt);
        next(StripButton::Help);
        return out;
    }
    const float y = r.origin.y + 3 * s, h = r.size.height - 6 * s;
    out.push_back({StripButton::Back, {r.origin.x + kMargin * s, y, kBackWidth * s, h}});
    // Laid out from the right edge: "?" first, then Quit or mouse tilt to its left. In a strip 300
    // points wide "?" starts at 266 and Quit at 266 - 70 = 196.
    const float helpX = r.origin.x + r.size.width - (kMargin + kHelpWidth) * s;
    out.push_back({StripButton::Help, {helpX, y, kHelpWidth * s, h}});
    if (quitOffered_) out.push_back({StripButton::Quit, {helpX - (kGap + kQuitWidth) * s, y, kQuitWidth * s, h}});
    else if (tiltOffered_) out.push_back({StripButton::Tilt, {helpX - (kGap + kTiltWidth) * s, y, kTiltWidth * s, h}});
    return out;
}

bool HostChrome::stripContains(engine::Vec2 px) const {
    return stripShown_ && layout_.strip.size.width > 0 && layout_.strip.containsPoint(px);
}

// None also comes back for a point on the strip between two buttons; stripContains() tells that
// from a point outside the strip.
StripButton HostChrome::buttonAt(engine::Vec2 px) const {
    if (!stripContains(px)) return StripButton::None;
    for (const Placed& b : buttons())
        if (b.px.containsPoint(px)) return b.button;
    return StripButton::None;
}

bool HostChrome::drawsAnything() const {
    return (stripShown_ && layout_.strip.size.width > 0) || !banner_.empty() || pointer_.has_value();
}

// Holds what rebuild() draws from, so a change in it makes draw() rebuild. A new input to
// rebuild() must be added here, or the old picture stays. The pointer is left out because draw()
// moves it without a rebuild. The words are appended outside the fixed buffer, so their length
// cannot cut them short.
std::string HostChrome::signature() const {
    char buf[160];
    const engine::Rect& r = layout_.strip;
    std::snprintf(buf, sizeof buf, "%d|%.1f,%.1f,%.1f,%.1f|%.1f,%.1f|%d%d%d|%d|", stripShown_ ? 1 : 0, r.origin.x,
                  r.origin.y, r.size.width, r.size.height, output_.width, output_.height, quitOffered_ ? 1 : 0,
                  tiltOffered_ ? 1 : 0, tiltOn_ ? 1 : 0, static_cast<int>(pressed_));
    return buf + backWord_ + "|" + quitWord_ + "|" + tiltWord_ + "|" + banner_ + "|" +
           (bannerY_ ? std::to_string(*bannerY_) : std::string());
}

void HostChrome::rebuild(engine::Renderer&) {
    engine::Node* root = engine::Node::create();
    root_ = root;
    // With an output 720 pixels high and a scale of 1.5, a 30-pixel rectangle at y = 690 lands at
    // y = 0, the bottom edge.
    const float s = layout_.pixelsPerPoint;
    // Output pixels (origin top left) to output points (origin bottom left).
    auto points = [&](const engine::Rect& px) {
        return engine::Rect{px.origin.x / s, (output_.height - px.origin.y - px.size.height) / s, px.size.width / s,
                            px.size.height / s};
    };
    auto add = [&](engine::Node* n, int z) {
        if (n) root->addChild(n, z);
    };
    if (stripShown_ && layout_.strip.size.width > 0) {
        add(SolidRect::create(points(layout_.strip), kStrip, layout_.stripOverGame ? 200 : 255), 0);
        for (const Placed& b : buttons()) {
            const engine::Rect r = points(b.px);
            // A button lights up while pressed; mouse tilt also stays lit as long as it is on.
            const bool lit = b.button == pressed_ || (b.button == StripButton::Tilt && tiltOn_);
            add(SolidRect::create(r, lit ? kButtonPressed : kButton, 255), 1);
            const std::string& word = b.button == StripButton::Back   ? backWord_
                                      : b.button == StripButton::Quit ? quitWord_
                                      : b.button == StripButton::Tilt ? tiltWord_
                                                                      : std::string("?");
            add(label(word, fontPath_, b.button == StripButton::Help ? 13 : 11, {r.midX(), r.midY()}), 2);
        }
    }
    if (!banner_.empty()) {
        const engine::Rect game = points(gameViewport_);
        engine::LabelTTF* text = label(banner_, fontPath_, 11, {0, 0});
        // A line wider than the game (the Spanish first-run hint is) is set smaller, never cut off.
        const float room = game.size.width - 8 - 16;
        if (text && text->getContentSize().width > room) {
            // Scaled to fit, rounded down to half a point and never below 7. A text 370 points
            // wide in a room of 296 gives 8.8, so 8.5. If the smaller label cannot be made, the
            // first one is kept.
            const float size = std::max(7.0f, std::floor(11 * room / text->getContentSize().width * 2) / 2);
            if (engine::LabelTTF* smaller = label(banner_, fontPath_, size, {0, 0})) text = smaller;
        }
        if (text) {
            const float h = 22;
            float bottom = game.origin.y + 8;
            if (layout_.stripOverGame) bottom += kStripPoints;
            // A given height replaces both defaults above. It is the banner's middle in the game's
            // 480 points, counted from the bottom: 240 puts the banner at half height.
            if (bannerY_) bottom = game.origin.y + *bannerY_ * (game.size.height / 480) - h / 2;
            const float w = std::min(text->getContentSize().width + 16, game.size.width - 8);
            const engine::Rect box{game.midX() - w / 2, bottom, w, h};
            add(SolidRect::create(box, kBanner, 215), 3);
            text->setPosition({box.midX(), box.midY()});
            root->addChild(text, 4);
        }
    }
    // Recorded last, so it describes the tree just built and the next draw() can reuse it.
    built_ = signature();
}

void HostChrome::draw(engine::Renderer& renderer) {
    if (!drawsAnything()) return;
    renderer.beginOutputSpace();
    // The tree is kept between frames and built again only when its signature changes; the null
    // test covers the first draw.
    if (built_ != signature() || !root_) rebuild(renderer);
    root_->visit(renderer, engine::AffineTransform::identity());
    if (pointer_) {
        // Built once, around (0, 0), so that setting the node's position puts the middle of the
        // dot on the pointer.
        if (!pointerNode_) {
            engine::Node* p = engine::Node::create();
            // A white square ringed in dark with a dark dot: seen on light and dark screens alike.
            p->addChild(SolidRect::create({-10, -10, 20, 20}, kPointerRing, 230), 0);
            p->addChild(SolidRect::create({-8, -8, 16, 16}, engine::kWhite, 255), 1);
            p->addChild(SolidRect::create({-2.5f, -2.5f, 5, 5}, kPointerRing, 255), 2);
            pointerNode_ = p;
        }
        const float s = layout_.pixelsPerPoint;
        // The same flip from top-left pixels to bottom-left points as in rebuild(), for a single
        // point.
        pointerNode_->setPosition({pointer_->x / s, (output_.height - pointer_->y) / s});
        pointerNode_->visit(renderer, engine::AffineTransform::identity());
    }
}

}  // namespace host
