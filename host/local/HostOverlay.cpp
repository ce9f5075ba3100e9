// Drawing and touch handling of the host's overlay panels (see HostOverlay.h).
#include "host/local/HostOverlay.h"

#include "engine/Label.h"
#include "engine/Renderer.h"

namespace host {

namespace {

// A flat rectangle of colour; the overlay's only shape.
class SolidRect : public engine::Node {
public:
    static SolidRect* create(engine::Rect r, engine::Color3B colour, std::uint8_t opacity) {
        SolidRect* node = engine::createObject<SolidRect>();
        if (!node) return nullptr;
        node->setAnchorPoint({0, 0});
        node->setPosition(r.origin);
        node->setContentSize(r.size);
        node->setColor(colour);
        node->setOpacity(opacity);
        return node;
    }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override {
        engine::QuadCommand quad;
        quad.size = getContentSize();
        quad.sourceRect = {0, 0, quad.size.width, quad.size.height};
        quad.nodeToWorld = nodeToWorld;
        quad.color = getColor();
        quad.opacity = getOpacity();
        renderer.drawQuad(quad);
    }
    std::string className() const override { return "HostOverlayRect"; }
};

constexpr engine::Color3B kPanel{246, 246, 246};
constexpr engine::Color3B kHeader{32, 110, 72};
constexpr engine::Color3B kText{40, 40, 40};
constexpr engine::Color3B kButton{32, 110, 72};
constexpr engine::Color3B kButtonPressed{18, 66, 42};
constexpr engine::Color3B kDone{46, 160, 90};
constexpr engine::Color3B kOpen{190, 190, 190};
constexpr engine::Color3B kAdBackground{28, 30, 58};

engine::LabelTTF* label(const std::string& text, const std::string& font, float size, engine::Color3B colour,
                        engine::Vec2 at, engine::Vec2 anchor) {
    engine::LabelTTF* l = engine::LabelTTF::create(text, font, size);
    if (!l) return nullptr;
    l->setColor(colour);
    l->setAnchorPoint(anchor);
    l->setPosition(at);
    return l;
}

}  // namespace

HostOverlay::HostOverlay(std::string fontPath) : fontPath_(std::move(fontPath)) {}
HostOverlay::~HostOverlay() = default;

void HostOverlay::show(OverlayPanel panel) {
    bool wasVisible = visible();
    panels_.push_back(std::move(panel));
    if (!wasVisible) {
        build();
        if (visibilityListener_) visibilityListener_(true);
    }
}

void HostOverlay::press(std::string buttonId) {
    if (panels_.empty()) return;
    OverlayPanel closing = std::move(panels_.front());
    panels_.pop_front();
    downButton_ = pressedButton_ = -1;
    if (panels_.empty()) {
        root_.reset();
        buttonNodes_.clear();
        if (visibilityListener_) visibilityListener_(false);
    } else {
        build();
    }
    if (closing.onClose) closing.onClose(buttonId);
}

void HostOverlay::back() {
    if (const OverlayPanel* p = current()) press(p->backButton);
}

int HostOverlay::buttonAt(engine::Vec2 p) const {
    const OverlayPanel* panel = current();
    if (!panel) return -1;
    for (std::size_t i = 0; i < panel->buttons.size(); ++i)
        if (panel->buttons[i].rect.containsPoint(p)) return static_cast<int>(i);
    return -1;
}

void HostOverlay::touchDown(engine::Vec2 p) {
    downButton_ = pressedButton_ = buttonAt(p);
    recolourButtons();
}

void HostOverlay::touchMove(engine::Vec2 p) {
    int hit = buttonAt(p);
    pressedButton_ = hit == downButton_ ? hit : -1;
    recolourButtons();
}

void HostOverlay::touchUp(engine::Vec2 p) {
    int hit = buttonAt(p);
    int down = downButton_;
    downButton_ = pressedButton_ = -1;
    recolourButtons();
    if (hit >= 0 && hit == down) press(current()->buttons[static_cast<std::size_t>(hit)].id);
}

void HostOverlay::recolourButtons() {
    for (std::size_t i = 0; i < buttonNodes_.size(); ++i)
        buttonNodes_[i]->setColor(static_cast<int>(i) == pressedButton_ ? kButtonPressed : kButton);
}

void HostOverlay::build() {
    const OverlayPanel& panel = panels_.front();
    engine::Node* root = engine::Node::create();
    root_ = root;
    buttonNodes_.clear();
    auto add = [&](engine::Node* n, int z = 0) {
        if (n) root->addChild(n, z);
        return n;
    };

    if (panel.style == OverlayPanel::Style::Interstitial) {
        add(SolidRect::create({0, 0, 320, 480}, kAdBackground, 255));
        add(label(panel.title, fontPath_, 26, engine::kWhite, {160, 262}, {0.5f, 0.5f}), 1);
        float y = 226;
        for (const OverlayLine& line : panel.lines) {
            add(label(line.text, fontPath_, 12, {200, 200, 220}, {160, y}, {0.5f, 0.5f}), 1);
            y -= 20;
        }
    } else {
        add(SolidRect::create({0, 0, 320, 480}, engine::kBlack, 170));
        add(SolidRect::create({16, 56, 288, 368}, kPanel, 255));
        add(SolidRect::create({16, 384, 288, 40}, kHeader, 255));
        add(label(panel.title, fontPath_, 17, engine::kWhite, {160, 404}, {0.5f, 0.5f}), 1);
        float y = 362;
        for (const OverlayLine& line : panel.lines) {
            float x = 32;
            if (line.mark != OverlayLine::Mark::None) {
                add(SolidRect::create({32, y - 5, 10, 10}, line.mark == OverlayLine::Mark::Done ? kDone : kOpen, 255), 1);
                x = 50;
            }
            add(label(line.text, fontPath_, 12, kText, {x, y}, {0, 0.5f}), 1);
            y -= 22;
        }
    }
    for (const OverlayButton& b : panel.buttons) {
        engine::Node* bg = add(SolidRect::create(b.rect, kButton, 255), 2);
        if (bg) buttonNodes_.push_back(bg);
        add(label(b.text, fontPath_, b.text.size() <= 1 ? 18 : 14, engine::kWhite, {b.rect.midX(), b.rect.midY()},
                  {0.5f, 0.5f}),
            3);
    }
}

void HostOverlay::draw(engine::Renderer& renderer) {
    if (root_) root_->visit(renderer, engine::AffineTransform::identity());
}

}  // namespace host
