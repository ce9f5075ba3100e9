// Whole-line output files (see LineFile.h).
#include "desktop/LineFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace desktop {

LineFile::~LineFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LineFile::open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    return true;
}

void LineFile::write(const std::string& line) {
    if (fd_ < 0 || failed()) return;
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? std::strerror(errno) : "the device takes no more";
            // A device that cannot be cut back (a pipe, /dev/full) has no half line to keep anyway.
            [[maybe_unused]] int cut = ::ftruncate(fd_, wholeLines_);
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    wholeLines_ += static_cast<off_t>(line.size());
}

}  // namespace desktop
