// --input (see ScriptPlayer.h).
#include "session/ScriptPlayer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "session/InputRouter.h"
#include "session/Motion.h"
#include "session/VirtualPad.h"
#include "engine/Director.h"

namespace session {

std::optional<InputScript> readInputScriptFile(const std::string& path, std::string& error) {
    // A directory opens like a file and reads as nothing: an empty script, not what was meant.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read the input file " + path + ": it is a directory";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the input file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read the input file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    ParsedInputScript parsed = parseInputScript(text.str());
    if (!parsed.script) {
        error = parsed.error.describe(path);
        return std::nullopt;
    }
    return std::move(*parsed.script);
}

void ScriptPlayer::deliverDue(double now, InputRouter& router, MotionSources& motion) {
    const engine::View& view = engine::View::shared();
    while (next_ < script_.events.size() && script_.events[next_].ms <= now + 1e-6) {
        const InputEvent& e = script_.events[next_++];
        engine::Vec2 px = view.designToView({static_cast<float>(e.x), static_cast<float>(e.y)});
        switch (e.kind) {
            case InputKind::Down: router.pointerDown(px, false); break;
            case InputKind::Move: router.pointerMove(px, false); break;
            case InputKind::Up: router.pointerUp(px, false); break;
            case InputKind::Back: router.key(engine::Key::Back, false); break;
            case InputKind::Menu: router.key(engine::Key::Menu, false); break;
            case InputKind::Accel: motion.setScripted({e.x, e.y, e.z}); break;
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
                if (!pad_) pad_ = std::make_shared<VirtualPad>();
                pad_->play(e);
                break;
        }
    }
}

}  // namespace session
