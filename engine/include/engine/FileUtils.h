// Where assets are read from and where the player's data is written.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AssetAvailability;

class FileUtils {
public:
    static FileUtils& shared();
    // The asset tree; relative paths are looked up under it.
    void setResourceRoot(const std::string& dir) {
        resourceRoot_ = dir;
        listed_.clear();
    }
    const std::string& resourceRoot() const { return resourceRoot_; }
    // The writable data directory (the store lives there).
    void setWritablePath(const std::string& dir) { writable_ = dir; }
    const std::string& writablePath() const { return writable_; }

    // A relative asset path under the resource root. Paths that climb out of
    // the root ("..") or are absolute are refused (empty result, one log line).
    std::string fullPathForFilename(const std::string& relative) const;
    bool fileExists(const std::string& relative) const;
    std::optional<std::string> readFile(const std::string& relative) const;
    // The files directly in an asset directory whose names end with one of
    // `suffixes` (all files when none), as relative paths in name order;
    // empty when the directory is missing or refused.
    std::vector<std::string> listFiles(const std::string& relativeDir,
                                       const std::vector<std::string>& suffixes = {}) const;

    // Where the asset tree comes in parts (not owned; null: every file is
    // here, the desktop). listFiles names the files still coming too, and
    // keeps what it read of a directory until more files land (a listing
    // through the browser's JavaScript file system costs a stat a file, and
    // the game lists the same folders at every card and overlay).
    void setAvailability(AssetAvailability* source) {
        availability_ = source;
        listed_.clear();
    }
    AssetAvailability* availability() const { return availability_; }
    // True unless the file, or a file under the directory, is still on its way.
    bool isHere(const std::string& relative) const;
    // Asks for files (or directories) the game will need soon to come first.
    void want(const std::vector<std::string>& relatives) const;

private:
    // The files read in a directory, by relative directory, while arrivals stay at listedAt_.
    std::vector<std::string> filesIn(const std::string& relativeDir, const std::string& fullDir) const;

    AssetAvailability* availability_ = nullptr;
    mutable std::map<std::string, std::vector<std::string>> listed_;
    mutable std::uint64_t listedAt_ = 0;
    std::string resourceRoot_ = "assets";
    std::string writable_ = ".";
};

}  // namespace engine
