// Writing a whole buffer to a file descriptor (see FileWrite.h).
#include "engine/FileWrite.h"

#include <unistd.h>

#include <cerrno>

namespace engine {

bool writeAllBytes(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace engine
