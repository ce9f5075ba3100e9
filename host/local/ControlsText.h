// What the host says about this machine's controls, in English or Spanish:
// the hint on the card of a minigame played by tilting, the first-run hint
// of back and fullscreen, the list of every control, and the navigation
// strip's and quit question's words.
#pragma once

#include <string>
#include <vector>

namespace host {

// The machine the game is played on, as far as its controls go.
enum class Machine {
    Desktop,         // the window program: keys, mouse, gamepads, fullscreen keys
    DesktopBrowser,  // a page with a mouse: as the desktop, but the browser owns fullscreen and quitting
    PhoneBrowser,    // a page on a touch screen: the phone tilts and has its own back gesture
};

struct ControlsText {
    bool spanish = false;
    Machine machine = Machine::Desktop;
    bool gamepad = false;  // a gamepad is connected

    // How this machine tilts; "" where the device tilts itself (a phone).
    std::string tiltHint() const;
    // Back and fullscreen, shown once per data folder.
    std::string firstRunHint() const;
    // The controls list's title and lines.
    std::string controlsTitle() const;
    std::vector<std::string> controlsLines() const;

    std::string back() const;
    std::string quit() const;
    std::string mouseTilt() const;
    std::string cancel() const;
    std::string close() const;
    std::string quitQuestion() const;
    std::string progressSaved() const;
};

}  // namespace host
