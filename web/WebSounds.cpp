// The browser's decodes into the mixer's chunks (see WebSounds.h).
#include "web/WebSounds.h"

#include <emscripten.h>

#include "web/WorkerQueue.h"

namespace web {

bool WebSounds::start(std::uint64_t id, const std::string& fullPath, const engine::sdl::MixerFormat& format) {
    return EM_ASM_INT({ return Module['zqSounds'].start($0, UTF8ToString($1), $2, $3, $4); }, static_cast<double>(id),
                      fullPath.c_str(), format.rate, format.channels, format.floatSamples ? 1 : 0) != 0;
}

std::uint64_t WebSounds::finished() {
    const double id = EM_ASM_DOUBLE({ return Module['zqSounds'].finished(); });
    return id > 0 ? static_cast<std::uint64_t>(id) : 0;
}

// The size take will write, so the caller can provide the buffer first. 0 means the decode gave no
// samples, and error then says why.
std::size_t WebSounds::finishedBytes(std::string& error) {
    const double bytes = EM_ASM_DOUBLE({
        var head = Module['zqSounds'].head();
        return head && head.samples ? head.samples.byteLength : 0;
    });
    if (bytes > 0) return static_cast<std::size_t>(bytes);
    error = workerHeadError("zqSounds");
    return 0;
}

void WebSounds::take(void* out) {
    // The samples are viewed as raw bytes: setting them directly would convert each sample to one
    // byte. Offset and length keep the copy to the samples' own part of their buffer.
    EM_ASM({
        var head = Module['zqSounds'].head();
        HEAPU8.set(new Uint8Array(head.samples.buffer, head.samples.byteOffset, head.samples.byteLength), $0);
        Module['zqSounds'].drop();
    }, out);
}

// For a result that is not wanted; take already drops the one it copies.
void WebSounds::drop() {
    EM_ASM({ Module['zqSounds'].drop(); });
}

}  // namespace web
