// Scripted input: the text format read by --input and written by --record.
//
// One event a line, "<ms> <verb> [args]", times in simulated milliseconds
// since launch, positions in design points (origin bottom left):
//   tap X Y | down X Y | move X Y | up X Y | cancel | back | menu |
//   accel X Y Z | background | foreground |
//   rightclick X Y | escape | f1 |
//   pad-connect | pad-disconnect | pad-left X Y | pad-right X Y |
//   pad-press BUTTON | pad-release BUTTON
// "tap" is a down and, 50 ms later, an up at the same point. "cancel" ends
// the finger's touch as the system does when it takes the finger away (a
// gesture, the window losing the pointer): no press. "#" starts a
// comment; blank lines are ignored. One line "seed N" (no time) may name the
// seed of the run the file was recorded in; files without one still read. A
// leading UTF-8 byte-order mark is skipped. A script is checked as a whole
// before the game starts: the first bad line is reported with its number,
// quoting at most a short piece of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace session {

enum class InputKind {
    Down, Move, Up, Cancel, Back, Menu, Accel, Background, Foreground,
    // The host's own controls: a right click (back), Esc (back, or on the
    // main menu the quit question), F1 (the controls, or the menu key in a
    // minigame).
    RightClick, Escape, Help,
    // A gamepad, played through SDL's virtual joystick: plugged in and out,
    // a stick's position (x, y from -1 to 1, y up), a button (x: PadButton).
    PadConnect, PadDisconnect, PadLeftStick, PadRightStick, PadPress, PadRelease,
};

// Gamepad buttons as input files name them ("a", "b", ... "right" for the D-pad).
enum class PadButton { A, B, X, Y, Back, Start, Up, Down, Left, Right };
const char* padButtonName(PadButton button);

struct InputEvent {
    double ms = 0;
    InputKind kind = InputKind::Back;
    double x = 0, y = 0, z = 0;  // design points for touches, g for accel
    int line = 0;                // source line (0 when made in code)
};

struct InputScriptError {
    int line = 0;
    std::string message;
    // "input.txt:12: unknown event "jump""
    std::string describe(const std::string& fileName) const;
};

struct InputScript {
    std::vector<InputEvent> events;  // in time order (stable: same-time events keep file order)
    std::optional<std::uint64_t> seed;  // the recorded run's seed, if the file names one
};

inline constexpr double kTapHoldMs = 50;

// Parses and checks a whole script (touches must alternate down … up).
// Either the script or the first error.
struct ParsedInputScript {
    std::optional<InputScript> script;
    InputScriptError error;
};
ParsedInputScript parseInputScript(const std::string& text);

// One line of the format, without a newline ("1016.667 down 160 240").
std::string formatInputEvent(const InputEvent& event);
// The seed line, without a newline ("seed 42").
std::string formatSeedLine(std::uint64_t seed);

const char* inputKindName(InputKind kind);

}  // namespace session
