// The picture worker's results into the game's images (see WebPictures.h).
#include "web/WebPictures.h"

#include <emscripten.h>

#include "web/WorkerQueue.h"

#include <string>
#include <vector>

namespace web {

// The id crosses to JavaScript as a double, which is exact up to 2^53.
bool WebPictures::start(std::uint64_t id, const std::string& fullPath) {
    return EM_ASM_INT({ return Module['zqPictures'].start($0, UTF8ToString($1)); }, static_cast<double>(id),
                      fullPath.c_str()) != 0;
}

// Only names the finished picture; its result stays at the head of the queue until take drops it.
std::optional<std::uint64_t> WebPictures::finished() {
    const double id = EM_ASM_DOUBLE({ return Module['zqPictures'].finished(); });
    if (id <= 0) return std::nullopt;
    return static_cast<std::uint64_t>(id);
}

// Copies the head result out and removes it. A null out discards the picture; traits is set only
// when the worker sent usable ones, and error only on failure.
bool WebPictures::take(engine::Image* out, std::optional<engine::PixelTraits>& traits, std::string& error) {
    const bool ok = EM_ASM_INT({ return Module['zqPictures'].head().ok ? 1 : 0; }) != 0;
    if (!ok) {
        error = workerHeadError("zqPictures");
    } else if (out) {
        const int width = EM_ASM_INT({ return Module['zqPictures'].head().width | 0; });
        const int height = EM_ASM_INT({ return Module['zqPictures'].head().height | 0; });
        const int bytes = EM_ASM_INT({ return Module['zqPictures'].head().pixels.byteLength | 0; });
        out->width = width;
        out->height = height;
        out->format = engine::PixelFormat::Argb8888;
        // Sized before the copy, since HEAPU8.set writes straight into this memory.
        out->rgba.resizeForOverwrite(static_cast<std::size_t>(bytes > 0 ? bytes : 0));  // every byte is set next
        EM_ASM({ HEAPU8.set(new Uint8Array(Module['zqPictures'].head().pixels), $0); }, out->rgba.data());
        // What the worker found looking over the pixels, when it says.
        const int bandWords = EM_ASM_INT({
            var h = Module['zqPictures'].head();
            return h.bands instanceof Int32Array && typeof h.opaque === 'boolean' ? h.bands.length : -1;
        });
        // -1 means the worker sent no traits; 0 is a valid answer with no bands. An odd count
        // cannot form pairs, so the traits are then left out.
        if (bandWords >= 0 && bandWords % 2 == 0) {
            std::vector<int> bands(static_cast<std::size_t>(bandWords));
            // HEAP32 is indexed in 4-byte words, hence the address shifted by 2.
            EM_ASM({ HEAP32.set(Module['zqPictures'].head().bands, $0 >> 2); }, bands.data());
            engine::PixelTraits found;
            found.opaque = EM_ASM_INT({ return Module['zqPictures'].head().opaque ? 1 : 0; }) != 0;
            found.uniform = EM_ASM_INT({ return Module['zqPictures'].head().uniform ? 1 : 0; }) != 0;
            // Two words make one entry: 2, 5, 9, 12 become {2, 5} and {9, 12}.
            for (std::size_t i = 0; i + 1 < bands.size(); i += 2) found.opaqueRows.push_back({bands[i], bands[i + 1]});
            traits = std::move(found);
        }
    }
    // Done last, because each read above goes to the head again, and on failure too, so that a bad
    // picture does not stay there.
    EM_ASM({ Module['zqPictures'].drop(); });
    return ok;
}

}  // namespace web
