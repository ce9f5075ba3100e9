// The host's own controls around the game (see HostControls.h).
#include "session/HostControls.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Log.h"
#include "host/local/HostFiles.h"
#include "host/local/HostOverlay.h"
#include "session/Gamepads.h"
#include "session/InputRouter.h"
#include "session/Motion.h"

namespace session {

bool minigameIsTilted(int id) {
    // Don't move (3) and Roll the ball (7) switch the accelerometer on; no other minigame does.
    return id == 3 || id == 7;
}

namespace {
constexpr const char* kFirstRunWord = "first-run";
// The first-run hint sits between the main menu's title and its buttons, over
// the clouds: the menu's bottom edge holds the sign-in button and its text.
constexpr float kFirstRunHintDesignY = 203;
}  // namespace

HostControls::HostControls(HostControlsConfig config, host::HostOverlay& overlay, InputRouter& router,
                           MotionSources& motion)
    : config_(std::move(config)), overlay_(overlay), router_(router), motion_(motion), chrome_("Fonts/DroidSans.ttf") {
    chrome_.setStripShown(config_.strip);
    gamepads_ = std::make_unique<Gamepads>(router, motion, chrome_);
}

HostControls::~HostControls() = default;

host::ControlsText HostControls::texts() const {
    host::ControlsText t;
    t.spanish = config_.spanish && config_.spanish();
    t.machine = config_.machine;
    t.gamepad = gamepads_->connected() > 0;
    return t;
}

engine::Size HostControls::layoutFor(engine::Size pixels) { return chrome_.layoutFor(pixels).gameFrame; }

void HostControls::sceneIs(const std::vector<std::string>& layers, int minigameId) {
    onMainMenu_ = layers.size() == 1 && layers[0] == "Menu";
    inMinigameFrame_ = std::find(layers.begin(), layers.end(), "CommonLayer") != layers.end();
    const bool tiltCard = !layers.empty() && layers[0] == "PresentationLayer" && minigameIsTilted(minigameId);
    tiltScene_ = inMinigameFrame_ && minigameIsTilted(minigameId);
    // Mouse tilt switched on with the strip goes off with the minigame, so the mouse taps again.
    if (!tiltScene_ && stripTurnedTiltOn_) {
        stripTurnedTiltOn_ = false;
        if (motion_.mouseTilt()) {
            motion_.setMouseTilt(false);
            engine::log("desktop: mouse tilt off");
        }
    }
    const host::ControlsText t = texts();
    chrome_.setWords(t.back(), t.quit(), t.mouseTilt());
    chrome_.setQuitOffered(config_.strip && config_.canQuit && onMainMenu_);
    chrome_.setTiltOffered(config_.strip && tiltScene_ && config_.machine != host::Machine::PhoneBrowser,
                           motion_.mouseTilt());
    if (onMainMenu_ && !firstRunChecked_) startFirstRunHint();

    std::string banner;
    std::optional<float> bannerY;
    const double now = config_.nowMs ? config_.nowMs() : 0;
    if (overlay_.visible()) banner.clear();  // a host panel covers the game: nothing over it
    else if (tiltCard) banner = t.tiltHint();
    else if (now < firstRunHintUntil_ && onMainMenu_) {
        // Only over the main menu, where its place is known to be free: the other
        // screens have buttons at any height (the collection's shelves, the shop's packs).
        banner = t.firstRunHint();
        bannerY = kFirstRunHintDesignY;
    }
    if (banner != banner_ && !banner.empty()) engine::log("host: hint: %s", banner.c_str());
    banner_ = banner;
    chrome_.setBanner(banner, bannerY);
}

// Shown once per data folder, the first time the main menu comes up with the strip.
void HostControls::startFirstRunHint() {
    firstRunChecked_ = true;
    if (!config_.strip || config_.dataDir.empty()) return;
    const std::string path = config_.dataDir + "/" + kHintsFile;
    std::optional<std::string> seen = host::readWholeFile(path, 4096);
    if (seen && seen->find(kFirstRunWord) != std::string::npos) return;
    // A file the host cannot read is left alone, and the hint not shown: it may have been seen.
    if (!seen && host::isKeptAsItIs(path)) return;
    firstRunHintUntil_ = (config_.nowMs ? config_.nowMs() : 0) + kFirstRunHintMs;
    host::writeWholeFileAtomically(path, std::string(kFirstRunWord) + "\n");
}

bool HostControls::pointerDown(engine::Vec2 px) {
    if (!chrome_.stripContains(px)) return false;
    fingerOnStrip_ = true;
    downOn_ = chrome_.buttonAt(px);
    chrome_.setPressed(downOn_);
    return true;
}

bool HostControls::pointerMove(engine::Vec2 px) {
    if (!fingerOnStrip_) return false;
    chrome_.setPressed(chrome_.buttonAt(px) == downOn_ ? downOn_ : host::StripButton::None);
    return true;
}

bool HostControls::pointerUp(engine::Vec2 px) {
    if (!fingerOnStrip_) return false;
    fingerOnStrip_ = false;
    chrome_.setPressed(host::StripButton::None);
    const host::StripButton b = chrome_.buttonAt(px);
    if (b != host::StripButton::None && b == downOn_) pressed(b);
    downOn_ = host::StripButton::None;
    return true;
}

void HostControls::pressed(host::StripButton b) {
    switch (b) {
        case host::StripButton::Back: router_.hostKey(engine::Key::Back); break;
        case host::StripButton::Quit:
            if (chrome_.quitOffered()) askToQuit();
            break;
        case host::StripButton::Help: showControls(); break;
        case host::StripButton::Tilt:
            if (!chrome_.tiltOffered()) break;
            motion_.setMouseTilt(!motion_.mouseTilt());
            stripTurnedTiltOn_ = motion_.mouseTilt();
            engine::log("desktop: mouse tilt %s", motion_.mouseTilt() ? "on" : "off");
            break;
        case host::StripButton::None: break;
    }
}

void HostControls::escape() {
    // Over a host panel Esc closes it, as the back key does.
    const bool askQuit = onMainMenu_ && config_.canQuit && !overlay_.visible();
    router_.hostKey(engine::Key::Back);
    if (askQuit) askToQuit();
}

void HostControls::help() {
    if (inMinigameFrame_ || overlay_.visible()) {
        router_.hostKey(engine::Key::Menu);
        return;
    }
    showControls();
}

void HostControls::askToQuit() {
    if (const host::OverlayPanel* p = overlay_.current(); p && p->kind == "quit") return;
    const host::ControlsText t = texts();
    host::OverlayPanel panel;
    panel.kind = "quit";
    panel.title = t.quitQuestion();
    panel.lines.push_back({t.progressSaved()});
    panel.buttons.push_back({"cancel", t.cancel(), host::kCancelButton});
    panel.buttons.push_back({"quit", t.quit(), host::kConfirmButton});
    panel.backButton = "cancel";
    panel.onClose = [this](const std::string& button) {
        engine::log("host: quit %s", button == "quit" ? "confirmed" : "cancelled");
        if (button == "quit" && config_.quit) config_.quit();
    };
    engine::log("host: asks whether to quit");
    overlay_.show(std::move(panel));
}

void HostControls::showControls() {
    if (const host::OverlayPanel* p = overlay_.current(); p && p->kind == "controls") return;
    const host::ControlsText t = texts();
    host::OverlayPanel panel;
    panel.kind = "controls";
    panel.title = t.controlsTitle();
    for (const std::string& line : t.controlsLines()) panel.lines.push_back({line});
    panel.buttons.push_back({"close", t.close(), host::kSingleButton});
    panel.backButton = "close";
    engine::log("host: shows the controls");
    overlay_.show(std::move(panel));
}

}  // namespace session
