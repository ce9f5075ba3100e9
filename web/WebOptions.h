// The web page's parameters as the game's options. The page hands its URL
// parameters over as a command line; they come from whoever wrote the link,
// so only the flags that make sense in a page are taken, each checked on its
// own: a bad one is left out with a log line and the rest still count.
#pragma once

#include <string>
#include <vector>

#include "session/Options.h"

namespace web {

// Where the page keeps the player's progress (the browser's persistent storage)
// and where the packed asset tree and a fetched input file appear.
inline constexpr const char* kDataDir = "/data";
inline constexpr const char* kAssetDir = "/assets";
inline constexpr const char* kInputFile = "/input.txt";

struct WebOptions {
    session::Options options;      // dataDir is kDataDir; no other file is named
    bool traceToConsole = false;   // --trace console
    std::vector<std::string> refused;  // one line per parameter left out, saying why
};

// Accepts --seed N, --lang en|es, --ads, --no-ads, --mute, --autoplay,
// --strip (the page's pointer is a mouse: the navigation strip shows),
// --input /input.txt and --trace console (also as --flag=value).
WebOptions webOptionsFrom(const std::vector<std::string>& args);

}  // namespace web
