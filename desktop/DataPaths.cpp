// Where the program reads its assets from and writes its progress to (see DataPaths.h).
#include "desktop/DataPaths.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

#ifndef ZQ_ASSETS_DIR
// A relative fallback, looked up from the directory the program is started in.
#define ZQ_ASSETS_DIR "assets"
#endif

namespace desktop {

std::string defaultDataDir() {
    char* pref = SDL_GetPrefPath("trelvangames", "zipquarry");
    if (!pref) return {};
    std::string dir = pref;
    // SDL hands over ownership of the string, so it is freed once copied.
    SDL_free(pref);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::optional<std::string> prepareDataDir(const std::string& requested, std::string& error) {
    namespace fs = std::filesystem;
    std::string data = requested.empty() ? defaultDataDir() : requested;
    std::error_code ec;
    // An empty path stops the test before anything is created. The error code from
    // create_directories is not read: whether a directory stands there afterwards decides, so one
    // that already existed passes.
    if (data.empty() || (fs::create_directories(data, ec), !fs::is_directory(data))) {
        error = "cannot use the data directory \"" + data + "\"";
        return std::nullopt;
    }
    return data;
}

std::optional<std::string> findAssetTree(std::string& error) {
    namespace fs = std::filesystem;
    const char* assetsEnv = std::getenv("ZIPQUARRY_ASSETS");
    // A variable that is set but empty counts as unset.
    std::string assets = assetsEnv && *assetsEnv ? assetsEnv : ZQ_ASSETS_DIR;
    if (!fs::is_directory(assets)) {
        error = "the asset tree \"" + assets + "\" is missing (set ZIPQUARRY_ASSETS)";
        return std::nullopt;
    }
    return assets;
}

}  // namespace desktop
