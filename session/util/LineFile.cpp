// Whole-line output files (see LineFile.h).
#include "session/util/LineFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/FileWrite.h"

namespace session {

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
    if (!engine::writeAllBytes(fd_, line.data(), line.size())) {
        error_ = std::strerror(errno);
        // A device that cannot be cut back (a pipe, /dev/full) has no half line to keep anyway.
        [[maybe_unused]] int cut = ::ftruncate(fd_, wholeLines_);
        return;
    }
    wholeLines_ += static_cast<off_t>(line.size());
}

}  // namespace session
