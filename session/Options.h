// What one run of the game is asked to do: the settings a program hosting
// the session fills in (the desktop's command line, the web page's parameters).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace session {

struct Capture {
    double ms = 0;
    std::string file;
};

enum class DisplayMode { Default, Windowed, Fullscreen };

struct Options {
    bool help = false;
    bool version = false;                 // --version: say the version and stop
    bool verbose = false;                 // the engine's log echoed to stderr (it is always in the trace)
    std::string dataDir;                  // empty: SDL's preference path
    bool headless = false;
    std::optional<std::uint64_t> seed;
    std::optional<double> seconds;
    std::optional<std::int64_t> frames;
    std::string inputFile;
    std::vector<Capture> screenshots;     // in time order
    std::string traceFile;
    std::string lang;                     // "", "en" or "es"
    bool mute = false;
    DisplayMode display = DisplayMode::Default;
    double scale = 2;
    bool autoplay = false;
    std::string recordFile;
    bool ads = false;                     // --ads: the ad network's stand-in shows its placeholder
    // The host's navigation strip (Back, Quit, ?): --strip / --no-strip; unset,
    // a window shows it and a headless run does not.
    std::optional<bool> strip;
    std::string frameStatsFile;           // --frame-stats: the frame-time summary, written at exit
    bool drawAll = false;                 // headless: draw every frame, not only captured ones
    std::string online;                   // --online URL: our game service in place of the local stand-ins
    std::string onlineAccount;            // --online-account FILE: the name and password scripted runs sign in with
};

struct ParsedOptions {
    std::optional<Options> options;
    std::string error;  // when options is empty
};

// Flags as the zipquarry command line takes them ("--seed 7", "--seed=7"),
// without the program name; every flag is listed in the desktop's --help.
ParsedOptions parseOptions(const std::vector<std::string>& args);

// Simulated seconds a headless run lasts when neither --seconds nor --frames is given.
inline constexpr double kDefaultHeadlessSeconds = 10;

}  // namespace session
