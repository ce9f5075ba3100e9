// The keyboard on the desktop's sign-in fields, through SDL's own events as
// the window gets them: text goes into the focused field, Tab moves on,
// Backspace erases, Enter signs in; tilt keys do not tilt while a field
// shows; SDL's text input is on only then; nothing typed is recorded.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Director.h"
#include "host/local/HostOverlay.h"
#include "session/GameWindow.h"
#include "session/InputRecorder.h"
#include "session/InputRouter.h"
#include "session/Motion.h"
#include "session/SdlEventPump.h"

namespace {

void push(SDL_Event ev) { SDL_PushEvent(&ev); }

void text(Uint32 window, const char* utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = window;
    // The event holds its text in a fixed array; SDL_strlcpy cuts a longer text to fit and still
    // ends it with a null.
    SDL_strlcpy(ev.text.text, utf8, sizeof ev.text.text);
    push(ev);
}

// Sends a press and its release, each with the window's id and the scancode of the current layout,
// as a real keyboard would.
void key(Uint32 window, SDL_Keycode k) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.windowID = window;
        ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = k;
        ev.key.keysym.scancode = SDL_GetScancodeFromKey(k);
        push(ev);
    }
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

}  // namespace

// The events pushed here wait in SDL's queue until pump.poll() hands them on, so their effect is
// checked only after a poll, and one poll may carry several keystrokes in order.
TEST(OverlayTyping, TheKeyboardFillsTheSignInFieldsAndNothingElse) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string error;
    std::unique_ptr<session::GameWindow> window = session::GameWindow::open(1, false, error);
    ASSERT_TRUE(window) << error;
    const Uint32 id = SDL_GetWindowID(window->window());
    engine::View::shared().setFrameSize(window->pixelSize().width, window->pixelSize().height);
    engine::View::shared().setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    const std::string dir = std::filesystem::temp_directory_path() / "zq-overlay-typing";
    std::filesystem::create_directories(dir);

    host::HostOverlay overlay("Fonts/DroidSans.ttf");
    session::MotionSources motion;
    session::InputRecorder recorder;
    ASSERT_TRUE(recorder.open(dir + "/record.txt"));
    session::InputRouter router(overlay, motion, recorder);
    session::SdlEventPump pump(*window, router, motion);
    pump.poll();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field shows: no text input";

    std::string pressed;
    std::map<std::string, std::string> got;
    host::OverlayPanel panel;
    panel.kind = "sign-in";
    panel.fields.push_back({"name", "Name", "", false, {32, 292, 256, 30}, 24});
    panel.fields.push_back({"password", "Password", "", true, {32, 234, 256, 30}, 128});
    panel.buttons.push_back({"sign-in", "Sign in", {164, 124, 120, 40}});
    panel.buttons.push_back({"cancel", "Cancel", {100, 68, 120, 40}});
    panel.backButton = "cancel";
    panel.submitButton = "sign-in";
    // Runs for the back button as well as for the submit button, so pressed tells a cancel from a
    // sign-in.
    panel.onSubmit = [&](const std::string& button, const std::map<std::string, std::string>& fields) {
        pressed = button;
        got = fields;
    };
    overlay.show(panel);
    pump.poll();
    EXPECT_TRUE(SDL_IsTextInputActive()) << "a field shows: text input on";

    text(id, "Ana");
    text(id, " María");
    key(id, SDLK_TAB);
    text(id, "a secret");
    // Pushing a key makes no text event, so the letter is pushed separately below, as SDL sends
    // both for a real key press.
    key(id, SDLK_w);  // a tilt key elsewhere: here the letter comes as text, never as tilt
    text(id, "w");
    // The password stands at "a secretw" here; the two erasures leave "a secre".
    key(id, SDLK_BACKSPACE);
    key(id, SDLK_BACKSPACE);
    pump.poll();
    EXPECT_EQ(motion.current().y, 0) << "no tilt while typing";
    ASSERT_TRUE(overlay.current());
    EXPECT_EQ(overlay.current()->fields[0].text, "Ana María");
    EXPECT_EQ(overlay.current()->fields[1].text, "a secre");
    key(id, SDLK_RETURN);
    pump.poll();
    EXPECT_EQ(pressed, "sign-in");
    EXPECT_EQ(got["name"], "Ana María");
    EXPECT_EQ(got["password"], "a secre");
    EXPECT_FALSE(overlay.visible());
    // Text input is switched in step with the overlay during a poll, so after the one that closed
    // the form another is run before the check.
    pump.poll();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "the form is gone: text input off";

    // Esc cancels the form as the back key.
    overlay.show(panel);
    pump.poll();
    key(id, SDLK_ESCAPE);
    pump.poll();
    EXPECT_EQ(pressed, "cancel");

    const std::string recorded = fileText(dir + "/record.txt");
    // "secre" is part of the password both before and after the erasures, so a recording of either
    // would be found.
    EXPECT_EQ(recorded.find("secre"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("Ana"), std::string::npos) << recorded;
    std::filesystem::remove_all(dir);
    // The window has to go before the video subsystem it belongs to; left to the end of the test,
    // it would be destroyed after the shutdown.
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
