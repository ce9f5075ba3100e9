// PNG files written whole or reported (see PngFile.h).
#include "sdl/PngFile.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/FileWrite.h"

namespace engine::sdl {

namespace {

// An SDL stream that appends everything written to a byte vector.
using Bytes = std::vector<unsigned char>;

// Encodes a surface to PNG through a home-made SDL stream that collects the bytes in a vector,
// then writes that vector to a file descriptor. The stream's callbacks find the vector through the
// pointer stored in the stream's private data, so the vector must outlive the stream. Each step
// that fails puts its reason in `error` and ends the work.
Bytes& bytesOf(SDL_RWops* rw) { return *static_cast<Bytes*>(rw->hidden.unknown.data1); }

Sint64 memorySize(SDL_RWops* rw) { return static_cast<Sint64>(bytesOf(rw).size()); }

Sint64 memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // The encoder only ever asks where it is.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return memorySize(rw);
    // SDL_SetError returns -1, which is also the seek failure value.
    return SDL_SetError("a PNG in memory is written straight through");
}

size_t memoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytesOf(rw).insert(bytesOf(rw).end(), p, p + size * count);
    // Counted in items, not bytes: the stream contract compares this with `count`.
    return count;
}

size_t memoryRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

int memoryClose(SDL_RWops* rw) {
    // Frees the stream alone; the bytes belong to the caller of encode().
    SDL_FreeRW(rw);
    return 0;
}

bool encode(SDL_Surface* surface, Bytes& out, std::string& error) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    rw->size = memorySize;
    rw->seek = memorySeek;
    rw->read = memoryRead;
    rw->write = memoryWrite;
    rw->close = memoryClose;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    // The 1 makes SDL_image close the stream, which runs memoryClose(), so `rw` must not be used
    // or freed afterwards.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
        error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace

bool writePngFile(SDL_Surface* surface, const std::string& path, std::string& error) {
    Bytes png;
    if (!encode(surface, png, error)) return false;
    // O_TRUNC empties an existing file, so this comes after encoding: a picture that cannot be
    // encoded leaves the old file as it was.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!writeAllBytes(fd, png.data(), png.size())) {
        // Read before close(), which may overwrite errno.
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine::sdl
