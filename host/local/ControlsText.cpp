// The host's words about the controls (see ControlsText.h).
#include "host/local/ControlsText.h"

namespace host {

// The phone is tested first, so a connected gamepad makes no difference there. On the other
// machines a gamepad replaces the keys in the hint, while F2 is named either way.
std::string ControlsText::tiltHint() const {
    if (machine == Machine::PhoneBrowser) return {};
    if (gamepad)
        return spanish ? "Stick izquierdo o cruceta: inclinar · F2: con el ratón"
                       : "Left stick or D-pad tilts · F2: tilt with the mouse";
    return spanish ? "Flechas o WASD: inclinar · F2: inclinar con el ratón"
                   : "Arrow keys or WASD tilt · F2: tilt with the mouse";
}

// Only the window program names F11; in a page that key belongs to the browser.
std::string ControlsText::firstRunHint() const {
    if (machine == Machine::Desktop)
        return spanish ? "Atrás: clic derecho o Esc · F11: pantalla completa · F1: controles"
                       : "Back: right click or Esc · F11: fullscreen · F1: controls";
    return spanish ? "Atrás: clic derecho o Esc · F1: controles" : "Back: right click or Esc · F1: controls";
}

std::string ControlsText::controlsTitle() const { return spanish ? "Controles" : "Controls"; }

// The phone has its own three lines and returns early. Both desktop kinds share eight lines, and
// the window program adds a ninth for fullscreen. The gamepad lines are listed whether or not
// `gamepad` is set.
std::vector<std::string> ControlsText::controlsLines() const {
    std::vector<std::string> lines;
    if (machine == Machine::PhoneBrowser) {
        if (spanish) {
            lines = {"Toca la pantalla: el dedo", "Inclina el teléfono para inclinar",
                     "Gesto atrás del navegador: atrás"};
        } else {
            lines = {"Touch the screen: the finger", "Tilt the phone to tilt", "The browser's back gesture: back"};
        }
        return lines;
    }
    if (spanish) {
        // The two leading blanks mark a string that continues the one above: the gamepad's entry
        // runs over three strings. Keep the same entries in the same order as the English list.
        lines = {"Ratón (botón izquierdo): el dedo",
                 "Clic derecho, Esc o Retroceso: atrás",
                 "Flechas o WASD: inclinar",
                 "F2: inclinar con el ratón (sí/no)",
                 "F1: esta lista; en un minijuego, menú",
                 "Mando: stick izq. o cruceta inclinan,",
                 "  stick der. mueve el puntero, A toca,",
                 "  B atrás, Start menú"};
        // Added at the end so that the shared lines stay the same for the window and the page.
        if (machine == Machine::Desktop) lines.push_back("F11 o Alt+Intro: pantalla completa");
    } else {
        lines = {"Mouse (left button): the finger",
                 "Right click, Esc or Backspace: back",
                 "Arrow keys or WASD: tilt",
                 "F2: tilt with the mouse (on/off)",
                 "F1: this list; in a minigame, the menu",
                 "Gamepad: left stick or D-pad tilts,",
                 "  right stick moves the pointer, A taps,",
                 "  B is back, Start the menu"};
        if (machine == Machine::Desktop) lines.push_back("F11 or Alt+Enter: fullscreen");
    }
    return lines;
}

// The words for back, quit and mouse tilt match the three arguments of HostChrome::setWords, in
// that order. The buttons there have fixed widths, so a longer word needs a look at those too.
std::string ControlsText::back() const { return spanish ? "Atrás" : "Back"; }
std::string ControlsText::quit() const { return spanish ? "Salir" : "Quit"; }
std::string ControlsText::mouseTilt() const { return spanish ? "Inclinar: ratón" : "Mouse tilt"; }
std::string ControlsText::cancel() const { return spanish ? "Cancelar" : "Cancel"; }
std::string ControlsText::close() const { return spanish ? "Cerrar" : "Close"; }
// The Spanish texts hold accented letters and an inverted question mark, so the font that draws
// them needs those glyphs.
std::string ControlsText::quitQuestion() const { return spanish ? "¿Salir de Zipquarry?" : "Quit Zipquarry?"; }

// A fixed sentence that checks nothing; show it only where the progress really has been saved.
std::string ControlsText::progressSaved() const {
    return spanish ? "Tu progreso está guardado." : "Your progress is saved.";
}

}  // namespace host
