// The zipquarry command line: parsing and the --help text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct Capture {
    double ms = 0;
    std::string file;
};

enum class DisplayMode { Default, Windowed, Fullscreen };

struct Options {
    bool help = false;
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
    bool noAds = false;
    std::string frameStatsFile;           // --frame-stats: the frame-time summary, written at exit
    bool drawAll = false;                 // headless: draw every frame, not only captured ones
};

struct ParsedCommandLine {
    std::optional<Options> options;
    std::string error;  // when options is empty
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);  // without the program name
std::string usageText();

// Simulated seconds a headless run lasts when neither --seconds nor --frames is given.
inline constexpr double kDefaultHeadlessSeconds = 10;

}  // namespace desktop
