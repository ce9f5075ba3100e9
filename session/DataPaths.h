// Where the program reads its assets from and writes its progress to.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace session {

// SDL's preference path for the game (~/.local/share/trelvangames/zipquarry),
// without a trailing slash; empty when SDL cannot name one.
std::string defaultDataDir();

// The data directory to use (`requested`, or the default when empty),
// created if needed. Empty, with a message for the player in `error`,
// when it cannot be used.
std::optional<std::string> prepareDataDir(const std::string& requested, std::string& error);

// The asset tree: ZIPQUARRY_ASSETS when set; else the installed tree beside
// the program (../share/zipquarry from its own folder, so a copy installed
// under /usr, /usr/local or unpacked anywhere finds its own); else "assets"
// beside the program (in the build tree, a link to the source tree's assets).
// Empty, with a message in `error`, when it is missing.
std::optional<std::string> findAssetTree(std::string& error);

// The choice findAssetTree makes: `fromEnvironment` when it is not empty
// (and then only it), else the first of `candidates` that is a directory.
std::optional<std::string> chooseAssetTree(const std::string& fromEnvironment,
                                           const std::vector<std::string>& candidates, std::string& error);

}  // namespace session
