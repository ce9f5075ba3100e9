/*
 * Copies the error text of the result at the head of a page-side worker queue into a C++ string,
 * empty when there is none.
 */
#include "WorkerQueue.h"

#include <emscripten.h>

namespace web {

std::string workerHeadError(const char* queue) {
    const int length =
        EM_ASM_INT({ return lengthBytesUTF8(String(Module[UTF8ToString($0)].head().error || "")); }, queue);
    // One byte more for the NUL that stringToUTF8 writes: "abc" gets 4 bytes and is cut back to 3.
    std::string why(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    EM_ASM({ stringToUTF8(String(Module[UTF8ToString($0)].head().error || ""), $1, $2); }, queue, why.data(),
           static_cast<int>(why.size()));
    why.resize(why.size() - 1);
    return why;
}

}  // namespace web
