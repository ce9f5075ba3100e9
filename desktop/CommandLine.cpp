// The zipquarry command line's --help text; the flags are the session's options.
#include "desktop/CommandLine.h"

namespace desktop {

// Builds the whole --help screen from one raw string literal, so line breaks, quotes and
// backslashes reach the terminal as typed. main() prints it to stdout and exits with 0, but only
// after the arguments have parsed: a bad flag beside --help gives the error and status 2 instead.
std::string usageText() {
    // The text starts right after the opening parenthesis, so no blank line comes first, and its
    // last line ends in a newline, which fputs would not add. A closing parenthesis directly
    // followed by a double quote would end the literal early, so that pair must not appear in the
    // text. The defaults quoted here are plain words: the 10 simulated seconds, for instance, do
    // not follow session::kDefaultHeadlessSeconds and have to be edited along with it.
    return R"(Usage: zipquarry [options]

Plays Zipquarry in a window, or runs it headless for tests and tools.

  --help                 show this text and exit
  --version              say the program's version and exit
  --verbose              echo the game's log (debug lines, host and file
                         messages) to stderr; --trace always has it
  --data-dir DIR         where the progress, settings and the desktop host's
                         files live (default: SDL's preference path,
                         ~/.local/share/trelvangames/zipquarry/)
  --headless             no window and no audio device; a simulated 60 fps
                         clock running as fast as it can; only the frames
                         that --screenshot-at captures are drawn (offscreen)
  --seed N               seed every random source (reproducible runs)
  --seconds S            stop after S seconds (simulated when headless)
  --frames N             stop after N frames
                         (headless without either: 10 simulated seconds)
  --input FILE           play the scripted input in FILE, a regular file of at
                         most 16 MiB (see cli.md)
  --screenshot-at MS:FILE
                         write the frame at MS milliseconds as a PNG;
                         may be given many times
  --trace FILE           write the trace (one JSON object a line)
  --lang en|es           store the language setting before the game starts
  --mute                 play no sound (the game's own switches are kept)
  --windowed             start in a window (the default)
  --fullscreen           start fullscreen (F11 or Alt+Enter toggles)
  --scale N              window size: N times the 320x480 design (default 2)
  --autoplay             let the bot play
  --record FILE          write every input the game is given (the player's, an
                         input file's, the bot's) as an input file that
                         --input plays back as the same run
  --ads                  show the ad network's placeholder interstitial (tests,
                         screenshots); by default no ad shows
  --no-ads               the default (kept for older scripts)
  --strip, --no-strip    show or hide the navigation strip (Back, Quit, ?);
                         by default a window shows it, a headless run not
  --frame-stats FILE     at exit, write each scene's and the whole run's frame
                         times (frames, median, p99, max in ms of the game's
                         CPU work) and the ten worst frames to FILE as JSON
  --draw-all             headless: draw every frame offscreen, so the frame
                         times include drawing (a window draws every frame)
  --online URL           play on our game service at URL (https://, or http://
                         on this machine) in place of the local stand-ins;
                         ZIPQUARRY_ONLINE=URL does the same
  --online-account FILE  sign in from FILE (lines "name NAME", "password PASS");
                         a file that others may read is refused

Keys: mouse or touch = the finger; right click, Esc, Backspace = back (Esc
on the main menu asks to quit); F1 = the controls (in a minigame the menu
key); Menu = menu; arrows or WASD tilt the device; F2 switches mouse tilt on
and off. Gamepads: left stick or D-pad tilt, right stick and A = a pointer
and the finger, B = back, Start = menu.

cli.md explains every flag, the input files and the data folder:
/usr/share/doc/zipquarry/cli.md when installed from the package,
docs/cli.md in the source tree.
)";
}

// The first piece is made a std::string so that the + operators join text; two bare literals
// cannot be added. ZQ_VERSION has no fallback here, so a build that leaves it undefined does not
// compile. The newline is part of the result because main() prints it with fputs.
std::string versionText() { return std::string("zipquarry ") + ZQ_VERSION + "\n"; }

// Passes the arguments on unchanged; ParsedCommandLine is only another name for
// session::ParsedOptions, so nothing is converted. A caller tests `options` before using it: when
// it is empty, main() prints `error` and returns 2.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) { return session::parseOptions(args); }

}  // namespace desktop
