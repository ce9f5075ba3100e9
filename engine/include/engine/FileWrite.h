// Writing a whole buffer to a file descriptor, for every writer that must
// know whether its bytes reached the file (a full disk, a pipe that closed).
#pragma once

#include <cstddef>

namespace engine {

// Writes all `size` bytes, going on after interrupted and partial writes.
// False when the system refuses (errno says why) or takes nothing more
// (errno is then ENOSPC).
bool writeAllBytes(int fd, const void* data, std::size_t size);

}  // namespace engine
