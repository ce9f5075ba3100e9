// Drawing and touch handling of the host's overlay panels (see HostOverlay.h).
#include "host/local/HostOverlay.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/Renderer.h"
#include "host/local/SolidRect.h"

namespace host {

namespace {

// Queues the host's panels and shows the front one, rebuilding its node tree whenever the panel,
// its typed text or its caret changes. Touches and keys end in press(), which either tells the
// panel's handler and leaves it open or takes the panel off the queue and reports what was
// pressed. Both popFront() and replace() reset the touch and caret state, since those are indices
// into the front panel's buttons and fields. The visibility listener hears only the change between
// no panel and some panel, not the change from one panel to the next.
constexpr engine::Color3B kPanel{246, 246, 246};
constexpr engine::Color3B kHeader{32, 110, 72};
constexpr engine::Color3B kText{40, 40, 40};
constexpr engine::Color3B kButton{32, 110, 72};
constexpr engine::Color3B kButtonPressed{18, 66, 42};
constexpr engine::Color3B kDone{46, 160, 90};
constexpr engine::Color3B kOpen{190, 190, 190};
constexpr engine::Color3B kAdBackground{28, 30, 58};
constexpr engine::Color3B kHighlight{214, 236, 222};
constexpr engine::Color3B kAlert{170, 17, 17};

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

// Only a panel that arrives at an empty queue is built here; a later one waits without nodes until
// popFront() brings it to the front.
void HostOverlay::show(OverlayPanel panel) {
    bool wasVisible = visible();
    panels_.push_back(std::move(panel));
    if (!wasVisible) {
        build();
        if (visibilityListener_) visibilityListener_(true);
    }
}

void HostOverlay::popFront() {
    panels_.pop_front();
    // Forgetting the pressed button means a finger still down when the panel changes cannot press
    // a button of the next one on release.
    downButton_ = pressedButton_ = -1;
    focusedField_ = -1;
    if (panels_.empty()) {
        root_.reset();
        buttonNodes_.clear();
        if (visibilityListener_) visibilityListener_(false);
    } else {
        build();
    }
}

// An id that matches no button still closes the panel, which is how a back button name without a
// button of its own works. Only a button with closes set to false leaves the panel open.
void HostOverlay::press(std::string buttonId) {
    if (panels_.empty()) return;
    for (const OverlayButton& b : panels_.front().buttons)
        if (b.id == buttonId && !b.closes) {
            // The handler may replace the panel: it gets its own copy of what it needs.
            std::function<void(const std::string&)> handler = panels_.front().onButton;
            if (handler) handler(buttonId);
            return;
        }
    // The panel is moved out and the queue advanced before its callbacks run, so they may show
    // another panel, and current() is already the next one. If the last panel's callback shows a
    // new one, the listener hears false and then true.
    OverlayPanel closing = std::move(panels_.front());
    popFront();
    if (closing.onSubmit) {
        std::map<std::string, std::string> texts;
        for (const OverlayField& f : closing.fields) texts[f.id] = f.text;
        closing.onSubmit(buttonId, texts);
        // What was typed (a password) is not kept once it has been handed over.
        for (auto& [id, text] : texts) std::fill(text.begin(), text.end(), '\0');
    }
    // The fields' own texts are wiped as well, whether or not the panel had an onSubmit.
    for (OverlayField& f : closing.fields) std::fill(f.text.begin(), f.text.end(), '\0');
    if (closing.onClose) closing.onClose(buttonId);
}

bool HostOverlay::replace(int tag, OverlayPanel panel) {
    // Tag 0 marks an unnamed panel, so it must not match the panels that carry it by default.
    if (tag == 0) return false;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (panels_[i].tag != tag) continue;
        panel.tag = tag;
        panels_[i] = std::move(panel);
        if (i == 0) {
            // The new panel may have fewer buttons or fields, so the old indices are dropped
            // before build() uses them.
            downButton_ = pressedButton_ = -1;
            focusedField_ = -1;
            build();
        }
        return true;
    }
    return false;
}

// Neither onSubmit nor onClose is called. The front panel goes through popFront() so that the next
// one is built or the listener told; a waiting panel has no nodes and is just erased.
bool HostOverlay::close(int tag) {
    if (tag == 0) return false;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (panels_[i].tag != tag) continue;
        if (i == 0) popFront();
        else panels_.erase(panels_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

bool HostOverlay::wantsText() const {
    const OverlayPanel* panel = current();
    return panel && !panel->fields.empty();
}

namespace {

// Counts characters of UTF-8 by skipping continuation bytes (10xxxxxx): "é" is the bytes C3 A9 and
// counts as 1.
std::size_t codePoints(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void HostOverlay::typeText(const std::string& utf8) {
    if (!wantsText()) return;
    if (focusedField_ < 0) focusedField_ = 0;
    OverlayField& f = panels_.front().fields[static_cast<std::size_t>(focusedField_)];
    // Control characters never reach a field.
    for (unsigned char c : utf8)
        if (c < 0x20 || c == 0x7F) return;
    // The input is taken whole or not at all: with 63 of 64 characters typed, a two-character
    // input adds nothing.
    if (codePoints(f.text) + codePoints(utf8) > f.maxChars) return;
    f.text += utf8;
    build();
}

void HostOverlay::eraseText() {
    if (!wantsText() || focusedField_ < 0) return;
    std::string& text = panels_.front().fields[static_cast<std::size_t>(focusedField_)].text;
    if (text.empty()) return;
    // Steps back over continuation bytes to the start of the last character. For "aé" (61 C3 A9)
    // end goes from 2 to 1, and both bytes of "é" are removed.
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // Zeroed before the resize, because shortening a string need not clear the bytes it drops.
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(end), text.end(), '\0');
    text.resize(end);
    build();
}

void HostOverlay::nextField() {
    if (!wantsText()) return;
    // Wraps round from the last field to the first: with two fields, 0, 1, 0. An unset caret (-1)
    // lands on 0.
    focusedField_ = (focusedField_ + 1) % static_cast<int>(panels_.front().fields.size());
    build();
}

void HostOverlay::submit() {
    const OverlayPanel* panel = current();
    if (panel && !panel->submitButton.empty()) press(panel->submitButton);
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
    if (const OverlayPanel* panel = current()) {
        for (std::size_t i = 0; i < panel->fields.size(); ++i)
            if (panel->fields[i].rect.containsPoint(p) && focusedField_ != static_cast<int>(i)) {
                focusedField_ = static_cast<int>(i);
                build();
            }
    }
    // Needed after a rebuild too: build() colours buttons by selected alone and knows nothing of
    // the pressed one.
    recolourButtons();
}

void HostOverlay::touchMove(engine::Vec2 p) {
    int hit = buttonAt(p);
    // Sliding off the button unlights it and sliding back lights it again; other buttons never
    // light, since downButton_ stays where the touch began.
    pressedButton_ = hit == downButton_ ? hit : -1;
    recolourButtons();
}

void HostOverlay::touchUp(engine::Vec2 p) {
    int hit = buttonAt(p);
    int down = downButton_;
    // Cleared before press(), which may swap the panel and its button nodes. A press needs the
    // touch to begin and end on the same button.
    downButton_ = pressedButton_ = -1;
    recolourButtons();
    if (hit >= 0 && hit == down) press(current()->buttons[static_cast<std::size_t>(hit)].id);
}

void HostOverlay::recolourButtons() {
    for (std::size_t i = 0; i < buttonNodes_.size(); ++i)
        buttonNodes_[i]->setColor(static_cast<int>(i) == pressedButton_ || current()->buttons[i].selected ? kButtonPressed
                                                                                                    : kButton);
}

void HostOverlay::build() {
    const OverlayPanel& panel = panels_.front();
    // The caret starts in the first field left empty.
    if (!panel.fields.empty() && focusedField_ < 0) {
        // Stops at the last field when all of them hold text, so the index stays in range.
        focusedField_ = 0;
        while (focusedField_ + 1 < static_cast<int>(panel.fields.size()) &&
               !panel.fields[static_cast<std::size_t>(focusedField_)].text.empty())
            ++focusedField_;
    }
    engine::Node* root = engine::Node::create();
    root_ = root;
    // These are plain pointers into the previous tree, so they must go when root_ takes the new
    // one.
    buttonNodes_.clear();
    // Skips a node that could not be created, and hands the pointer back so that the button loop
    // can keep it.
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
        // The header covers the top 40 points of the panel, which spans 56 to 424, so the title's
        // middle sits at 404.
        add(SolidRect::create({16, 384, 288, 40}, kHeader, 255));
        add(label(panel.title, fontPath_, 17, engine::kWhite, {160, 404}, {0.5f, 0.5f}), 1);
        float y = panel.firstLineY;
        for (const OverlayLine& line : panel.lines) {
            float x = 32;
            // The band is one line step high and centred on the line: at y 362 with a step of 22
            // it runs from 351 to 373, meeting its neighbours without overlap.
            if (line.highlight) add(SolidRect::create({24, y - panel.lineStep / 2, 272, panel.lineStep}, kHighlight, 255), 1);
            if (line.mark != OverlayLine::Mark::None) {
                add(SolidRect::create({32, y - 5, 10, 10}, line.mark == OverlayLine::Mark::Done ? kDone : kOpen, 255), 1);
                // The mark covers 32 to 42, so the text moves right to clear it.
                x = 50;
            }
            add(label(line.text, fontPath_, 12, line.alert ? kAlert : kText, {x, y}, {0, 0.5f}), 2);
            if (!line.right.empty()) add(label(line.right, fontPath_, 12, kText, {288, y}, {1, 0.5f}), 2);
            y -= panel.lineStep;
        }
        for (std::size_t i = 0; i < panel.fields.size(); ++i) {
            const OverlayField& f = panel.fields[i];
            bool focused = static_cast<int>(i) == focusedField_;
            engine::Rect r = f.rect;
            add(label(f.label, fontPath_, 12, kText, {r.minX(), r.maxY() + 9}, {0, 0.5f}), 2);
            // One point larger on each side than the white box, which leaves a thin frame that
            // shows the focused field by its colour.
            add(SolidRect::create({r.minX() - 1, r.minY() - 1, r.size.width + 2, r.size.height + 2},
                                  focused ? kHeader : kOpen, 255),
                1);
            add(SolidRect::create(r, engine::kWhite, 255), 1);
            std::string shown;
            if (f.secret)
                for (std::size_t n = codePoints(f.text); n > 0; --n) shown += "\u2022";
            else
                shown = f.text;
            // The caret is added to the drawn copy only; the field's text never contains it.
            if (focused) shown += "|";
            if (!shown.empty()) add(label(shown, fontPath_, 14, kText, {r.minX() + 6, r.midY()}, {0, 0.5f}), 2);
        }
    }
    for (const OverlayButton& b : panel.buttons) {
        engine::Node* bg = add(SolidRect::create(b.rect, b.selected ? kButtonPressed : kButton, 255), 2);
        if (bg) buttonNodes_.push_back(bg);
        // Size is chosen by bytes: a single-byte text such as the interstitial's "X" gets 18,
        // anything longer 14.
        add(label(b.text, fontPath_, b.text.size() <= 1 ? 18 : 14, engine::kWhite, {b.rect.midX(), b.rect.midY()},
                  {0.5f, 0.5f}),
            3);
    }
}

void HostOverlay::draw(engine::Renderer& renderer) {
    if (root_) root_->visit(renderer, engine::AffineTransform::identity());
}

}  // namespace host
