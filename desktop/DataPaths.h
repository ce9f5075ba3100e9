// Where the program reads its assets from and writes its progress to.
#pragma once

#include <optional>
#include <string>

namespace desktop {

// SDL's preference path for the game (~/.local/share/trelvangames/zipquarry),
// without a trailing slash; empty when SDL cannot name one.
std::string defaultDataDir();

// The data directory to use (`requested`, or the default when empty),
// created if needed. Empty, with a message for the player in `error`,
// when it cannot be used.
std::optional<std::string> prepareDataDir(const std::string& requested, std::string& error);

// The asset tree: ZIPQUARRY_ASSETS when set, else the one the build names.
// Empty, with a message in `error`, when it is missing.
std::optional<std::string> findAssetTree(std::string& error);

}  // namespace desktop
