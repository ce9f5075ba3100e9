// The keyboard's text for the host's own fields (see InputRouter.h): the
// game service's sign-in in the host's overlay. Nothing typed is recorded
// or logged.
#include "host/local/HostOverlay.h"
#include "session/InputRouter.h"

namespace session {

bool InputRouter::typing() const { return overlay_.wantsText(); }

void InputRouter::typeText(const std::string& utf8) { overlay_.typeText(utf8); }

void InputRouter::editText(TextEdit edit) {
    switch (edit) {
        case TextEdit::Erase: overlay_.eraseText(); break;
        case TextEdit::NextField: overlay_.nextField(); break;
        case TextEdit::Submit: overlay_.submit(); break;
    }
}

}  // namespace session
