// Whether an asset file can be read yet. A program whose asset tree comes
// over a network in parts (the browser's) tells "this file is on its way"
// apart from "this file does not exist": a picture on its way shows blank at
// its size and appears when it lands, a sound on its way is not played and
// not given up on, and the game can wait for what it must have.
//
// No source installed (the desktop, the tests): every file is here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AssetAvailability {
public:
    virtual ~AssetAvailability() = default;
    // False while the file (or, for a directory, any file under it) is still
    // on its way. A path the source knows nothing of is here: it is read, or
    // found missing, as always.
    virtual bool isHere(const std::string& relativePath) = 0;
    // The game will need these files (or directories) soon: fetch them first.
    virtual void want(const std::vector<std::string>& relativePaths) = 0;
    // A picture's size in pixels before its file is here; false when unknown.
    virtual bool pictureSize(const std::string& relativePath, int& width, int& height) = 0;
    // The names (relative paths) of files still on their way directly in a directory.
    virtual std::vector<std::string> comingIn(const std::string& relativeDir) = 0;
    // Grows whenever files land, so a waiter knows when to look again.
    virtual std::uint64_t arrivals() = 0;
    // Empty, or why files are late (a failed download being retried), to be said on screen.
    virtual std::string trouble() = 0;
};

}  // namespace engine
