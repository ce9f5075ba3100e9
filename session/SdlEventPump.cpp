// Turns SDL's events into the game's input (see SdlEventPump.h).
#include "session/SdlEventPump.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <string>

#include "session/Gamepads.h"
#include "session/GameWindow.h"
#include "session/HostControls.h"
#include "session/InputRouter.h"
#include "session/Motion.h"
#include "engine/Log.h"

namespace session {

#ifdef __EMSCRIPTEN__
namespace {
// SDL hears the page's touchcancel on the canvas and passes it on as a lifted
// finger. The document hears it first (capture) and notes the fingers the
// browser took away; SDL's handler still runs.
EM_BOOL noteCancelledTouches(int, const EmscriptenTouchEvent* event, void* pump) {
    // The event also lists fingers still on the screen; isChanged picks out those this cancel is
    // about. Their identifiers are kept to be compared with SDL's finger ids when the matching
    // finger-up is polled.
    for (int i = 0; i < event->numTouches; ++i)
        if (event->touches[i].isChanged)
            static_cast<SdlEventPump*>(pump)->noteCancelledFinger(static_cast<long long>(event->touches[i].identifier));
    return EM_FALSE;
}
}  // namespace
#endif

SdlEventPump::~SdlEventPump() {
#ifdef __EMSCRIPTEN__
    // The browser holds a bare pointer to this pump, so the callback must go before the pump does,
    // or a later touchcancel would call into a destroyed object.
    if (hearsCancels_) emscripten_set_touchcancel_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
#endif
}

void SdlEventPump::cancelPress() {
    // Focus loss calls this whether or not anything is pressed; without a press the router hears
    // nothing.
    if (!mouseDown_ && fingerId_ < 0) return;
    // Forgetting the press also makes its late release harmless: the button-up and finger-up cases
    // in poll() ignore a release that matches no current press, so the router is not told of two
    // endings.
    mouseDown_ = false;
    fingerId_ = -1;
    router_.pointerCancel(true);
}

void SdlEventPump::windowEvent(unsigned char event) {
    switch (event) {
        case SDL_WINDOWEVENT_LEAVE:
            // The pointer left mid-press and the window did not keep it: the
            // button's release will never come here.
            if (mouseDown_) cancelPress();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            router_.setBackgroundReason(InputRouter::Minimised, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            // SDL also sends SHOWN when the window was never minimised, so the reason is lifted
            // only if it is held. Minimised and FocusLost are kept apart, each lifted by its own
            // event.
            if (router_.holds(InputRouter::Minimised)) {
                router_.setBackgroundReason(InputRouter::Minimised, false);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelPress();  // another window took the pointer and the keys mid-press
            router_.setBackgroundReason(InputRouter::FocusLost, true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (router_.holds(InputRouter::FocusLost)) {
                router_.setBackgroundReason(InputRouter::FocusLost, false);
            }
            break;
        default: break;
    }
}

// The host's sign-in fields have the keyboard: keys edit them, Esc cancels.
void SdlEventPump::typingKey(int k, unsigned short mod) {
    // Only keys that produce no text are handled here; typed characters arrive in poll() as
    // SDL_TEXTINPUT.
    if (k == SDLK_BACKSPACE) router_.editText(InputRouter::TextEdit::Erase);
    else if (k == SDLK_TAB) router_.editText(InputRouter::TextEdit::NextField);
    else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) router_.editText(InputRouter::TextEdit::Submit);
    else if (k == SDLK_ESCAPE) router_.key(engine::Key::Back, false);
    else if (k == SDLK_v && (mod & KMOD_CTRL)) {
        // A password manager's paste; only its first line counts.
        if (char* clip = SDL_GetClipboardText()) {
            // Copied first because the clipboard buffer belongs to SDL's allocator and has to go
            // back through SDL_free.
            std::string text(clip);
            SDL_free(clip);
            // Without a line break find_first_of gives npos, and substr then keeps the whole text.
            text = text.substr(0, text.find_first_of("\r\n"));
            router_.typeText(text);
            std::fill(text.begin(), text.end(), '\0');
        }
    }
}

// Keys pass three stages: an open text field takes them all, then the tilt keys see presses and
// releases alike, and last the one-shot commands see only the first press.
void SdlEventPump::keyEvent(int k, bool down, bool repeat, unsigned short mod) {
    if (router_.typing()) {
        if (down) typingKey(k, mod);
        return;
    }
    KeyTilt& tilt = motion_.keys();
    // Takes the KeyTilt setter to call, so one body serves four directions. Key repeat merely sets
    // the same flag again.
    auto tiltKey = [&](void (KeyTilt::*set)(bool)) {
        (tilt.*set)(down);
        motion_.playerTookOver();
    };
    switch (k) {
        case SDLK_LEFT: case SDLK_a: tiltKey(&KeyTilt::setLeft); break;
        case SDLK_RIGHT: case SDLK_d: tiltKey(&KeyTilt::setRight); break;
        case SDLK_UP: case SDLK_w: tiltKey(&KeyTilt::setUp); break;
        case SDLK_DOWN: case SDLK_s: tiltKey(&KeyTilt::setDown); break;
        default: break;
    }
    // Has to stand after the tilt keys, which need releases to level the device again. Dropping
    // repeats keeps a held F11 from flipping fullscreen back and forth.
    if (!down || repeat) return;
    if (k == SDLK_ESCAPE) router_.escape(true);
    else if (k == SDLK_BACKSPACE || k == SDLK_AC_BACK) router_.key(engine::Key::Back, true);
    else if (k == SDLK_F1) router_.help(true);
    else if (k == SDLK_MENU || k == SDLK_APPLICATION) router_.key(engine::Key::Menu, true);
    else if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (mod & KMOD_ALT)))
        window_.toggleFullscreen();
    else if (k == SDLK_F2) {
        motion_.setMouseTilt(!motion_.mouseTilt());
        engine::log("desktop: mouse tilt %s", motion_.mouseTilt() ? "on" : "off");
    }
}

// Takes window pixels, as toPixels() gives them. Without host controls there is no strip, and the
// answer is false.
bool SdlEventPump::onStrip(engine::Vec2 px) const {
    HostControls* controls = router_.hostControls();
    return controls && controls->chrome().stripContains(px);
}

// Brings SDL's text input in line with the router, then empties the event queue. At most one press
// is followed at a time, from the mouse or from one finger: mouseDown_ and fingerId_ (-1 for none)
// record which, and each kind of press is refused while the other is held. A quit event does not
// cut the loop short; the remaining events are still handled and then false is returned.
bool SdlEventPump::poll() {
    // SDL gives finger positions as fractions of the window, so 0.5 across an 800-pixel width
    // becomes 400.
    auto fingerAt = [this](const SDL_TouchFingerEvent& f) {
        return engine::Vec2{f.x * window_.pixelSize().width, f.y * window_.pixelSize().height};
    };
    // SDL's text input (and a system's on-screen keyboard) only while a field shows.
    if (router_.typing() != textInput_) {
        // Remembering the last state means SDL is told only when a field appears or goes, not on
        // every poll.
        textInput_ = router_.typing();
        if (textInput_) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
#ifdef __EMSCRIPTEN__
    // Tried again on each poll until the browser accepts it, and then left alone.
    if (!hearsCancels_)
        hearsCancels_ = emscripten_set_touchcancel_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE,
                                                            noteCancelledTouches) == EMSCRIPTEN_RESULT_SUCCESS;
#endif
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_TEXTINPUT:
                // Asked anew for each event, since a key handled earlier in this same loop may
                // have closed the field.
                if (router_.typing()) router_.typeText(ev.text.text);
                break;
            case SDL_WINDOWEVENT: windowEvent(ev.window.event); break;
            case SDL_MOUSEBUTTONDOWN:
                // A right click during a press is dropped: it fails this test and then the
                // left-button test below.
                if (ev.button.button == SDL_BUTTON_RIGHT && !mouseDown_ && fingerId_ < 0) {
                    router_.rightClick(window_.toPixels(ev.button.x, ev.button.y), true);
                    break;
                }
                if (ev.button.button != SDL_BUTTON_LEFT || fingerId_ >= 0) break;
                // In mouse tilt the mouse is the device's tilt, not a finger: only the host's strip takes a click.
                if (motion_.mouseTilt() && !onStrip(window_.toPixels(ev.button.x, ev.button.y))) break;
                mouseDown_ = true;
                router_.pointerDown(window_.toPixels(ev.button.x, ev.button.y), true);
                break;
            case SDL_MOUSEMOTION:
                // The gamepads hear of mouse movement in either mode, before it is used as tilt or
                // as a drag.
                if (HostControls* controls = router_.hostControls()) controls->gamepads().mouseMoved();
                if (motion_.mouseTilt()) {
                    // Starting from 1 keeps the divisions below defined if SDL fills in nothing.
                    int w = 1, h = 1;
                    SDL_GetWindowSize(window_.window(), &w, &h);
                    // Window units on both sides, so no pixel conversion is needed; y is negated
                    // because SDL counts it downward. In an 800 by 600 window the point (600, 150)
                    // gives (0.5, 0.5), which MotionSources::current() scales to 0.35 g each way.
                    motion_.setPointer((ev.motion.x - w / 2.0) / (w / 2.0), -(ev.motion.y - h / 2.0) / (h / 2.0));
                } else if (mouseDown_) {
                    router_.pointerMove(window_.toPixels(ev.motion.x, ev.motion.y), true);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                // Drops the release of a press that was never passed on, such as a click off the
                // strip in mouse tilt, or one already cancelled.
                if (ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                router_.pointerUp(window_.toPixels(ev.button.x, ev.button.y), true);
                break;
            case SDL_FINGERDOWN:
                if (fingerId_ >= 0 || mouseDown_) break;  // one finger is the touch; the others are ignored
                fingerId_ = static_cast<long long>(ev.tfinger.fingerId);
                router_.pointerDown(fingerAt(ev.tfinger), true);
                break;
            case SDL_FINGERMOTION:
                if (static_cast<long long>(ev.tfinger.fingerId) != fingerId_) break;
                router_.pointerMove(fingerAt(ev.tfinger), true);
                break;
            case SDL_FINGERUP: {
                const long long id = static_cast<long long>(ev.tfinger.fingerId);
                if (id != fingerId_) break;
                // SDL reports a touch the browser took away as an ordinary lift, which would count
                // as a tap. The browser's note, made before this event is polled, turns it into a
                // cancel.
                if (std::find(cancelledFingers_.begin(), cancelledFingers_.end(), id) != cancelledFingers_.end()) {
                    cancelPress();
                    break;
                }
                fingerId_ = -1;
                router_.pointerUp(fingerAt(ev.tfinger), true);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                keyEvent(ev.key.keysym.sym, ev.type == SDL_KEYDOWN, ev.key.repeat != 0, ev.key.keysym.mod);
                break;
            default:
                // Whatever has no case above, controller events among them, is offered to the
                // gamepads.
                if (HostControls* controls = router_.hostControls()) controls->gamepads().handle(ev);
                break;
        }
    }
    // Browsers may reuse touch identifiers, so a note kept longer could cancel a later, genuine
    // tap.
    cancelledFingers_.clear();  // their SDL events came in this poll
    return !quit_;
}

}  // namespace session
