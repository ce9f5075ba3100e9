// One running game per data folder (see DataDirLock.h).
#include "session/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace session {

DataDirLock::~DataDirLock() { release(); }

void DataDirLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

DataDirLock::Outcome DataDirLock::hold(const std::string& dataDir, std::string& note) {
    release();
#if defined(__EMSCRIPTEN__)
    // The page keeps one game per browser profile itself; its files live in the page's memory.
    (void)dataDir;
    (void)note;
    return Outcome::Held;
#else
    const std::string path = dataDir + "/" + kFileName;
    // Never follows a link and never waits on a pipe put in the file's place.
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | flags);
    if (fd < 0) {
        note = "cannot open " + path + " (" + std::strerror(errno) + ")";
        return Outcome::Unheld;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        note = path + " is not a regular file";
        return Outcome::Unheld;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return Outcome::Taken;
        note = "cannot lock " + path + " (" + std::strerror(error) + ")";
        return Outcome::Unheld;
    }
    fd_ = fd;
    return Outcome::Held;
#endif
}

}  // namespace session
