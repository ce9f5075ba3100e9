// SDL's events into the game's input: a press the system takes away (the
// window losing the pointer or the focus while the button is down) ends as
// a cancel, never as a release; the recording says "cancel".
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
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

// What a probe claiming every touch heard.
struct TouchProbe : engine::TouchDelegate {
    // Each callback appends one word and a space, so comparing the whole string checks which
    // callbacks came, how often and in what order.
    std::string heard;
    // The comma operator appends the word and then returns true. That claims the touch, so its end
    // or cancel is reported to this probe too.
    bool touchBegan(engine::Touch*) override { return heard += "began ", true; }
    void touchEnded(engine::Touch*) override { heard += "ended "; }
    void touchCancelled(engine::Touch*) override { heard += "cancelled "; }
};

// A file that cannot be opened gives an empty string, which then fails the search for the press.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

// SDL copies the event into its queue, so passing the address of the parameter is fine. Nothing is
// handled until the pump polls.
void push(SDL_Event ev) { SDL_PushEvent(&ev); }

// Press and release share one position, so a difference between the cases cannot come from
// movement.
SDL_Event mouseButton(Uint32 window, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = window;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.x = 100;
    ev.button.y = 100;
    return ev;
}

SDL_Event windowEvent(Uint32 window, Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = window;
    ev.window.event = what;
    return ev;
}

}  // namespace

TEST(SessionEventPump, APressTheWindowLosesEndsAsACancel) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string error;
    std::unique_ptr<session::GameWindow> window = session::GameWindow::open(1, false, error);
    ASSERT_TRUE(window) << error;
    const Uint32 id = SDL_GetWindowID(window->window());
    // The view needs the real pixel size and the 320 x 480 design size before any press, because
    // mouse positions are turned into design coordinates through them.
    engine::View::shared().setFrameSize(window->pixelSize().width, window->pixelSize().height);
    engine::View::shared().setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);

    struct Case {
        const char* what;
        Uint8 event;  // between the press and the release
        const char* heard;
        const char* recorded;  // the record's last touch line
    };
    // The first case is the control: it also puts a window event between press and release, but
    // one that must not disturb the touch.
    const Case cases[] = {
        {"nothing in between", SDL_WINDOWEVENT_EXPOSED, "began ended ", " up "},
        {"the pointer leaves", SDL_WINDOWEVENT_LEAVE, "began cancelled ", " cancel"},
        {"the focus goes", SDL_WINDOWEVENT_FOCUS_LOST, "began cancelled ", " cancel"},
    };
    const std::string dir = std::filesystem::temp_directory_path() / "zq-event-pump";
    std::filesystem::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These objects are made anew for each case so that no press or recording carries over.
        // The router and the pump use the ones declared before them, and destruction in reverse
        // order keeps those alive long enough.
        host::HostOverlay overlay("Fonts/DroidSans.ttf");
        session::MotionSources motion;
        session::InputRecorder recorder;
        const std::string record = dir + "/record.txt";
        ASSERT_TRUE(recorder.open(record));
        session::InputRouter router(overlay, motion, recorder);
        session::SdlEventPump pump(*window, router, motion);
        pump.poll();  // the window's own first events
        TouchProbe probe;
        engine::Director::shared().touchDispatcher().addTargetedDelegate(&probe, 0, true);

        // All three events are queued before one poll, which handles them in order. After a cancel
        // the release still arrives and must be heard as nothing.
        push(mouseButton(id, true));
        push(windowEvent(id, c.event));
        push(mouseButton(id, false));
        pump.poll();
        // The dispatcher is shared by all cases and was given a plain pointer, so the probe has to
        // be removed before it goes out of scope.
        engine::Director::shared().touchDispatcher().removeDelegate(&probe);
        EXPECT_EQ(probe.heard, c.heard);
        // The recorder is still open at this point, so the check relies on its lines having
        // reached the file already.
        const std::string text = fileText(record);
        const bool lifted = std::string(c.recorded) == " up ";
        EXPECT_NE(text.find(" down "), std::string::npos) << text;
        // Exactly one ending is allowed: a lifted press has an up and no cancel, a lost one has a
        // cancel and no up.
        EXPECT_EQ(text.find(" up ") != std::string::npos, lifted) << text;
        EXPECT_EQ(text.find(" cancel\n") != std::string::npos, !lifted) << text;
        // Back to the foreground for the next case.
        push(windowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
        // Without this poll the event would stay queued and be handled by the next case's pump
        // instead.
        pump.poll();
    }
    std::filesystem::remove_all(dir);
    // The window is destroyed by hand because it must go while the video subsystem is still
    // running; left to the end of the scope, it would go after the shutdown below.
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
