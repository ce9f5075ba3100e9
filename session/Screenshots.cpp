// --screenshot-at (see Screenshots.h).
#include "session/Screenshots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Log.h"
#include "engine/Renderer.h"

namespace session {

namespace {

// Why `file` cannot be opened for writing, or empty. A file made for the
// question is removed again; one that was there is not touched.
std::string whyNotWritable(const std::string& file) {
    // Non-blocking, so a FIFO nobody reads answers at once.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(file.c_str());
        return {};
    }
    if (errno == EEXIST) fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    return std::strerror(errno);
}

}  // namespace

std::string Screenshots::checkFiles() const {
    for (const Capture& c : captures_)
        if (std::string why = whyNotWritable(c.file); !why.empty())
            return "cannot write the screenshot " + c.file + ": " + why;
    return {};
}

bool Screenshots::dueBy(double now) const { return next_ < captures_.size() && captures_[next_].ms <= now + 1e-6; }

void Screenshots::writeDue(double now, engine::Renderer& renderer) {
    while (dueBy(now)) {
        const Capture& c = captures_[next_++];
        if (renderer.savePng(c.file)) {
            engine::log("desktop: screenshot %s", c.file.c_str());
        } else {
            engine::log("desktop: cannot write the screenshot %s", c.file.c_str());
            if (failure_.empty()) failure_ = "cannot write the screenshot " + c.file + " (the log line above says why)";
        }
    }
}

}  // namespace session
