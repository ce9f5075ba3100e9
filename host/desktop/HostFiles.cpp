// File helpers of the desktop host (see HostFiles.h).
#include "host/desktop/HostFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/Log.h"

namespace host {

namespace {

// Files that exist but could not be read. They may hold what the player
// earned, so they are never written over: a later write is refused.
std::set<std::string>& unreadableFiles() {
    static std::set<std::string> files;
    return files;
}

// Returns nullopt in each case, so a failed read can end with this call. A path that does not
// exist is not recorded, so its first write can still create it. The insert succeeds once per
// path, which keeps repeated reads from logging again.
std::optional<std::string> markUnreadable(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && unreadableFiles().insert(path).second)
        engine::log("host: %s exists but cannot be read; it is kept as it is and not written", path.c_str());
    return std::nullopt;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path) {
    std::error_code ec;
    // Checked before opening, because opening a directory for reading can succeed. A missing file
    // passes this test, fails to open below and gives nullopt without being marked.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) return markUnreadable(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) return markUnreadable(path);
    std::ostringstream buf;
    buf << in.rdbuf();
    // Tells a read error from a normal end of file. An empty file is not an error and gives "".
    if (in.bad()) return markUnreadable(path);
    return buf.str();
}

bool writeWholeFileAtomically(const std::string& path, const std::string& content) {
    namespace fs = std::filesystem;
    if (unreadableFiles().count(path)) {
        engine::log("host: %s was not readable; it is not written over", path.c_str());
        return false;
    }
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The temporary file sits beside the target, since a rename is atomic only within one file
    // system.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        engine::log("host: cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    const char* p = content.data();
    std::size_t left = content.size();
    bool ok = true;
    // write() may take fewer bytes than it was given, so the loop goes on from where it stopped.
    // Empty content skips the loop and leaves an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) { ok = false; break; }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        engine::log("host: cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool isPlainIdentifier(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    // Read as unsigned char so that UTF-8 bytes above 0x7F pass instead of comparing as negative.
    // Blanks must fail: the account files split lines on them, so "best run" would read back as
    // two fields.
    for (unsigned char c : id)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace host
