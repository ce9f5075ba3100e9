// Where the program reads its assets from and writes its progress to (see DataPaths.h).
#include "session/DataPaths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

// The installed asset tree relative to the installed program's folder.
#ifndef ZQ_ASSETS_FROM_PROGRAM
#define ZQ_ASSETS_FROM_PROGRAM "../share/zipquarry"
#endif

namespace session {

namespace {

namespace fs = std::filesystem;

// A path as a message shows it: one too long for the system is cut, its size given.
std::string shown(const std::string& path) {
    constexpr std::size_t kShown = 120;
    if (path.size() <= kShown) return "\"" + path + "\"";
    return "\"" + path.substr(0, kShown) + "...\" (" + std::to_string(path.size()) + " bytes)";
}

// Why `path` is not a directory the program can use, or empty when it is.
// Every refusal of the system (a name or path too long, a folder that cannot
// be searched, a loop of links) comes back as its reason, never as an exception.
std::string whyNotADirectory(const std::string& path) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec) return ec.message();
    if (!fs::is_directory(status)) return fs::exists(status) ? "it is not a directory" : "it does not exist";
    return {};
}

}  // namespace

std::string defaultDataDir() {
    char* pref = SDL_GetPrefPath("trelvangames", "zipquarry");
    if (!pref) return {};
    std::string dir = pref;
    SDL_free(pref);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::optional<std::string> prepareDataDir(const std::string& requested, std::string& error) {
    std::string data = requested.empty() ? defaultDataDir() : requested;
    if (data.empty()) {
        error = "cannot use the data directory: the system names no place for it (give --data-dir)";
        return std::nullopt;
    }
    std::error_code created;
    fs::create_directories(data, created);
    if (std::string why = whyNotADirectory(data); !why.empty()) {
        // The creation's own failure says more than the status of what is not there.
        if (created && created != std::errc::file_exists) why = created.message();
        error = "cannot use the data directory " + shown(data) + ": " + why;
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> chooseAssetTree(const std::string& fromEnvironment,
                                           const std::vector<std::string>& candidates, std::string& error) {
    if (!fromEnvironment.empty()) {
        std::string why = whyNotADirectory(fromEnvironment);
        if (why.empty()) return fromEnvironment;
        error = "cannot use the asset tree " + shown(fromEnvironment) + " named by ZIPQUARRY_ASSETS: " + why;
        return std::nullopt;
    }
    std::string looked;
    for (const std::string& dir : candidates) {
        if (dir.empty()) continue;
        std::string why = whyNotADirectory(dir);
        if (why.empty()) return dir;
        looked += (looked.empty() ? "" : ", ") + shown(dir) + " (" + why + ")";
    }
    error = "cannot find the asset tree: looked in " + (looked.empty() ? std::string("no folder") : looked) +
            " (set ZIPQUARRY_ASSETS)";
    return std::nullopt;
}

std::optional<std::string> findAssetTree(std::string& error) {
    const char* env = std::getenv("ZIPQUARRY_ASSETS");
    std::vector<std::string> candidates;
    // SDL reads the program's own path (/proc/self/exe on Linux), links resolved.
    if (char* base = SDL_GetBasePath()) {
        candidates.push_back((fs::path(base) / ZQ_ASSETS_FROM_PROGRAM).lexically_normal().string());
        // The build puts a link to the source tree's assets beside the program
        // it builds; an installed program has none, so no build folder is
        // ever part of it.
        candidates.push_back((fs::path(base) / "assets").string());
        SDL_free(base);
    }
    return chooseAssetTree(env ? env : "", candidates, error);
}

}  // namespace session
