// File helpers of the desktop host (see HostFiles.h).
#include "host/local/HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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

namespace {

// The temporary copy's name: "." + the file's name + "." + mkstemp's six letters or digits.
constexpr std::size_t kTemporaryLetters = 6;

std::string temporaryPrefix(const std::string& fileName) { return "." + fileName + "."; }

bool isTemporaryCopyOf(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + kTemporaryLetters || entry.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

// A lock on the open copy tells a running write from one a kill cut short.
// Where the file system has no locks, copies are written all the same and
// none is removed (one could be a write under way).
enum class CopyLock { Held, HeldElsewhere, Unsupported };
CopyLock lockCopy(int fd) {
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return CopyLock::Held;
    return errno == EWOULDBLOCK ? CopyLock::HeldElsewhere : CopyLock::Unsupported;
}

}  // namespace

std::size_t removeLeftoverTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    const std::string prefix = temporaryPrefix(target.filename().string());
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> candidates;
    while (const dirent* e = ::readdir(dir))
        if (isTemporaryCopyOf(e->d_name, prefix)) candidates.push_back(e->d_name);
    ::closedir(dir);
    std::size_t removed = 0;
    for (const std::string& name : candidates) {
        const std::string copy = folder + "/" + name;
        // Only a plain file: a link, a folder or a pipe of that name is not the host's.
        FileDescriptor file(::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (lockCopy(file.fd) != CopyLock::Held) continue;  // a write under way in another game, or no locks here
        if (::unlink(copy.c_str()) == 0) ++removed;
    }
    if (removed)
        engine::log("host: removed %zu temporary cop%s of %s left by a program stopped while writing it", removed,
                    removed == 1 ? "y" : "ies", path.c_str());
    return removed;
}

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
    // The copy is locked while it is written, so that a game starting meanwhile
    // does not take it for one a kill left behind (removeLeftoverTemporaries);
    // one that such a game is removing at that moment is given up for another.
    const std::string pattern = (folder / (temporaryPrefix(target.filename().string()) + "XXXXXX")).string();
    std::string tmp;
    FileDescriptor file(-1);
    for (int attempt = 0; attempt < 8 && file.fd < 0; ++attempt) {
        tmp = pattern;
        file.fd = ::mkostemp(tmp.data(), O_CLOEXEC);
        if (file.fd < 0) {
            engine::log("host: cannot write %s: %s", path.c_str(), std::strerror(errno));
            return false;
        }
        if (lockCopy(file.fd) == CopyLock::HeldElsewhere) file.close();
    }
    if (file.fd < 0) {
        engine::log("host: cannot write %s: its temporary copies are being removed", path.c_str());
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
