// --input (see ScriptPlayer.h).
#include "session/ScriptPlayer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "session/InputRouter.h"
#include "session/Motion.h"
#include "session/VirtualPad.h"
#include "engine/Director.h"

namespace session {

// Loads an input file and later plays it against the simulated clock. The file is opened, checked
// for kind and size, read whole and parsed before anything is played, so a bad line is reported up
// front. The player then keeps a cursor into the time-ordered events, and each call hands over
// those that have come due: touches and keys to the router, accelerometer values to the motion
// sources, gamepad lines to a virtual pad.
std::optional<InputScript> readInputScriptFile(const std::string& path, std::string& error) {
    auto refuse = [&](const std::string& why) {
        error = "cannot read the input file " + path + ": " + why;
        return std::nullopt;
    };
    // Non-blocking, so that a pipe with no writer is refused below instead of waiting for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::strerror(errno));
    // Closes the descriptor on every way out below, refusals included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) return refuse(std::strerror(errno));
    // A directory opens and reads as nothing; a device or a pipe may never end.
    if (S_ISDIR(info.st_mode)) return refuse("it is a directory");
    if (!S_ISREG(info.st_mode)) return refuse("it is not a regular file (a device, a pipe or a socket)");
    const auto tooBig = [&](long long bytes) {
        return refuse("it holds " + std::to_string(bytes) + " bytes, more than the " +
                      std::to_string(kMaxInputFileBytes) + " an input file may hold");
    };
    // Refuses an oversized file before reading any of it; one of exactly 16777216 bytes still
    // passes.
    if (info.st_size > static_cast<off_t>(kMaxInputFileBytes)) return tooBig(info.st_size);
    // Read with the cap, in case the file grows while it is read.
    std::string text;
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        ssize_t n = ::read(fd, chunk.data(), chunk.size());
        // An interrupted read is tried again, since it says nothing about the file; a return of 0
        // is the end.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return refuse(std::strerror(errno));
        if (n == 0) break;
        text.append(chunk.data(), static_cast<std::size_t>(n));
        // Tested after each chunk, so the text never grows more than 65536 bytes past the cap.
        if (text.size() > kMaxInputFileBytes) return tooBig(static_cast<long long>(text.size()));
    }
    ParsedInputScript parsed = parseInputScript(text);
    if (!parsed.script) {
        error = parsed.error.describe(path);
        return std::nullopt;
    }
    return std::move(*parsed.script);
}

void ScriptPlayer::deliverDue(double now, InputRouter& router, MotionSources& motion) {
    const engine::View& view = engine::View::shared();
    if (pad_) pad_->playWaiting();  // the pad plugged in last frame has been seen since
    // The small tolerance lets an event at 50 ms play when summed frame times give 49.9999999. One
    // call may play several events: with a down at 100 and an up at 150, a step from 90 to 160
    // delivers both, in order. The loop stops at the first future event, so it relies on the list
    // being sorted.
    while (next_ < script_.events.size() && script_.events[next_].ms <= now + 1e-6) {
        const InputEvent& e = script_.events[next_++];
        // Converted at delivery, with the view as it is now. Events without a position convert
        // their zeros and leave the result unused.
        engine::Vec2 px = view.designToView({static_cast<float>(e.x), static_cast<float>(e.y)});
        switch (e.kind) {
            case InputKind::Down: router.pointerDown(px, false); break;
            case InputKind::Move: router.pointerMove(px, false); break;
            case InputKind::Up: router.pointerUp(px, false); break;
            case InputKind::Cancel: router.pointerCancel(false); break;
            case InputKind::Back: router.key(engine::Key::Back, false); break;
            case InputKind::Menu: router.key(engine::Key::Menu, false); break;
            // Outranks the other motion sources until one of them, or a tilt key, drops the
            // scripted value.
            case InputKind::Accel: motion.setScripted({e.x, e.y, e.z}); break;
            // Scripted is a reason apart from the window's Minimised and FocusLost, which
            // SdlEventPump sets and lifts.
            case InputKind::Background: router.setBackgroundReason(InputRouter::Scripted, true); break;
            case InputKind::Foreground: router.setBackgroundReason(InputRouter::Scripted, false); break;
            case InputKind::RightClick: router.rightClick(px, false); break;
            case InputKind::Escape: router.escape(false); break;
            case InputKind::Help: router.help(false); break;
            case InputKind::PadConnect:
            case InputKind::PadDisconnect:
            case InputKind::PadLeftStick:
            case InputKind::PadRightStick:
            case InputKind::PadPress:
            case InputKind::PadRelease:
                // One pad serves all later pad lines, so buttons and sticks act on the device that
                // was plugged in.
                if (!pad_) pad_ = std::make_shared<VirtualPad>();
                pad_->play(e);
                break;
        }
    }
}

}  // namespace session
