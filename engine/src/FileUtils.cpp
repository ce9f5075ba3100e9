// Asset paths under the resource root; paths that would leave the root are refused.
#include "engine/FileUtils.h"

#include <filesystem>
#include <algorithm>
#include <cstdio>

#include "engine/AssetAvailability.h"
#include "engine/Log.h"

namespace engine {

// Turns asset names relative to the resource root into paths, then checks, reads or lists the
// files behind them. Checking, reading and listing first go through fullPathForFilename, and an
// empty result from it means the name was refused, so they stop there. Where availability_ is set,
// listings also name files still to come, and what was read from a directory is kept until the
// arrivals count changes.
FileUtils& FileUtils::shared() {
    static FileUtils files;
    return files;
}

namespace {
// Asset names come from game code and from data files; neither may reach outside the asset tree.
bool isSafeRelative(const std::string& relative) {
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return false;
    // The C file calls stop at a NUL, so they would open a shorter name than the one checked here.
    if (relative.find('\0') != std::string::npos) return false;
    std::filesystem::path p(relative);
    for (const auto& part : p) {
        // Compared part by part: "a..b/c.png" passes, while "a/../b.png" is refused even though it
        // would stay inside the tree.
        if (part == "..") return false;
    }
    return true;
}

bool endsWithAny(const std::string& name, const std::vector<std::string>& suffixes) {
    return suffixes.empty() || std::any_of(suffixes.begin(), suffixes.end(), [&](const std::string& s) {
        // The size test comes first because the subtraction is unsigned and would wrap for a name
        // shorter than the suffix.
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    });
}
}  // namespace

std::string FileUtils::fullPathForFilename(const std::string& relative) const {
    if (!isSafeRelative(relative)) {
        logOnce("FileUtils refused " + resourceRoot_ + "\n" + relative,
                "FileUtils: refusing asset path \"%s\" (empty, absolute or leaving the asset tree)", relative.c_str());
        return {};
    }
    // Without a root the name stays relative, so the system resolves it against the working
    // directory.
    if (resourceRoot_.empty()) return relative;
    return (std::filesystem::path(resourceRoot_) / relative).string();
}

bool FileUtils::fileExists(const std::string& relative) const {
    std::string full = fullPathForFilename(relative);
    if (full.empty()) return false;
    std::error_code ec;
    // The error_code overload reports a missing file as false instead of throwing; a directory is
    // false too.
    return std::filesystem::is_regular_file(full, ec);
}

std::optional<std::string> FileUtils::readFile(const std::string& relative) const {
    std::string full = fullPathForFilename(relative);
    if (full.empty()) return std::nullopt;
    // stdio, not a file stream: the streams bring the locale code into the web's download.
    std::FILE* in = std::fopen(full.c_str(), "rb");
    if (!in) return std::nullopt;
    std::string out;
    char buf[16384];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) out.append(buf, n);
    // fread returns 0 both at the end and on an error, so only ferror, asked before fclose, tells
    // a whole file from a cut one. An empty file gives an empty string, not nullopt.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return std::nullopt;
    return out;
}

std::vector<std::string> FileUtils::listFiles(const std::string& relativeDir,
                                             const std::vector<std::string>& suffixes) const {
    std::vector<std::string> found;
    std::string full = fullPathForFilename(relativeDir);
    if (full.empty()) return found;
    for (const std::string& name : filesIn(relativeDir, full)) {
        if (endsWithAny(name, suffixes)) found.push_back(relativeDir + "/" + name);
    }
    if (availability_) {
        for (std::string& coming : availability_->comingIn(relativeDir)) {
            // A name both on disk and still coming is listed once; the comparison includes the
            // directory prefix.
            if (endsWithAny(coming, suffixes) && std::find(found.begin(), found.end(), coming) == found.end()) found.push_back(std::move(coming));
        }
    }
    // Directory iteration has no fixed order, so sorting keeps the result the same everywhere.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<std::string> FileUtils::filesIn(const std::string& relativeDir, const std::string& fullDir) const {
    if (availability_) {
        const std::uint64_t arrivals = availability_->arrivals();
        // One new arrival drops the listings of all directories, not just the one asked for.
        if (arrivals != listedAt_) {
            listed_.clear();
            listedAt_ = arrivals;
        }
        if (auto it = listed_.find(relativeDir); it != listed_.end()) return it->second;
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(fullDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    }
    // Only where files come in parts, and only they change the tree: the desktop's is read each time.
    if (availability_) listed_[relativeDir] = names;
    return names;
}

bool FileUtils::isHere(const std::string& relative) const {
    // Without availability_ this is true for any name, even one with no file; fileExists is the
    // test for that.
    return !availability_ || availability_->isHere(relative);
}

void FileUtils::want(const std::vector<std::string>& relatives) const {
    if (availability_ && !relatives.empty()) availability_->want(relatives);
}

}  // namespace engine
