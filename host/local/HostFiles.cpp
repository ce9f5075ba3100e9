// File helpers of the desktop host (see HostFiles.h).
#include "host/local/HostFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

#include "engine/FileWrite.h"
#include "engine/Log.h"

namespace host {

namespace {

// Files that exist but were refused. They may hold what the player earned,
// so they are never written over: a later write is refused.
struct KeptFiles {
    std::mutex mutex;
    std::set<std::string> paths;
    std::set<std::string> refusedWrites;  // said once per file
};

KeptFiles& keptFiles() {
    static KeptFiles kept;
    return kept;
}

void keep(const std::string& path, const char* why) {
    KeptFiles& kept = keptFiles();
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (kept.paths.insert(path).second)
        engine::log("host: %s %s; it is kept as it is and not written", path.c_str(), why);
}

// Closes a descriptor when it goes out of scope.
struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int f) : fd(f) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    // The close result matters for a write: it may be the first report of a full disk.
    bool close() {
        int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};


}  // namespace

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking, so a FIFO in the file's place cannot hang the game; it is refused below.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.fd < 0) {
        if (errno != ENOENT) keep(path, (std::string("cannot be read (") + std::strerror(errno) + ")").c_str());
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        keep(path, "is not a regular file");
        return std::nullopt;
    }
    std::string bytes;
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        std::size_t room = maxBytes + 1 - bytes.size();
        if (room == 0) break;
        ssize_t n = ::read(file.fd, chunk.data(), std::min(room, chunk.size()));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            keep(path, (std::string("cannot be read (") + std::strerror(errno) + ")").c_str());
            return std::nullopt;
        }
        if (n == 0) return bytes;
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
    char why[96];
    std::snprintf(why, sizeof why, "holds %lld bytes, more than the %zu it may hold",
                  static_cast<long long>(info.st_size), maxBytes);
    keep(path, why);
    return std::nullopt;
}

bool isKeptAsItIs(const std::string& path) {
    KeptFiles& kept = keptFiles();
    std::lock_guard<std::mutex> lock(kept.mutex);
    return kept.paths.count(path) != 0;
}

namespace {

// New files get the mode an ordinary open would give them.
mode_t newFileMode() {
    static const mode_t mask = [] {
        mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return 0644 & ~mask;
}

std::function<void()>& fileWrittenListener() {
    static std::function<void()> listener;
    return listener;
}

}  // namespace

void setFileWrittenListener(std::function<void()> listener) { fileWrittenListener() = std::move(listener); }

bool writeWholeFileAtomically(const std::string& path, const std::string& content) {
    namespace fs = std::filesystem;
    if (isKeptAsItIs(path)) {
        KeptFiles& kept = keptFiles();
        std::lock_guard<std::mutex> lock(kept.mutex);
        if (kept.refusedWrites.insert(path).second)
            engine::log("host: %s was refused when read; it is not written over", path.c_str());
        return false;
    }
    std::error_code ec;
    fs::path target(path);
    fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);
    // A temporary name of its own for every write: games sharing one file
    // never truncate or rename each other's half-written copies.
    std::string tmp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    FileDescriptor file(::mkostemp(tmp.data(), O_CLOEXEC));
    if (file.fd < 0) {
        engine::log("host: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // mkstemp makes the file private; the host's files keep the mode they had.
    struct stat old {};
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
    bool ok = engine::writeAllBytes(file.fd, content.data(), content.size()) && ::fchmod(file.fd, mode) == 0 && ::fsync(file.fd) == 0;
    int error = errno;
    if (!file.close() && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        engine::log("host: cannot write %s: %s", path.c_str(), std::strerror(error));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd < 0 || ::fsync(dir.fd) != 0)
        engine::log("host: %s is written, but its folder could not be synced: %s", path.c_str(), std::strerror(errno));
    if (fileWrittenListener()) fileWrittenListener()();
    return true;
}

bool isPlainIdentifier(const std::string& id) {
    if (id.empty() || id.size() > 128) return false;
    for (unsigned char c : id)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace host
