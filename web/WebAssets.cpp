// The packs' state from the page's loader (see WebAssets.h).
#include "web/WebAssets.h"

#include <emscripten.h>

#include <string>

#include "engine/FileUtils.h"

namespace web {

namespace {
// Installed before main() runs: nothing may read an asset before the engine
// knows that some are still on their way.
struct Install {
    Install() {
        // Static, so the address handed to the engine stays valid after this constructor returns.
        static WebAssets assets;
        engine::FileUtils::shared().setAvailability(&assets);
    }
} install;
}  // namespace

namespace {
// The text the loader left in Module.zqPacks.reply, copied out.
std::string reply() {
    const int length = EM_ASM_INT({ return lengthBytesUTF8(String(Module['zqPacks'].reply || '')); });
    // One byte more than the text, for the terminator stringToUTF8 writes; the resize below drops
    // it again. A reply of "a.png" is 5 bytes, read through a buffer of 6.
    std::string out(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    EM_ASM({ stringToUTF8(String(Module['zqPacks'].reply || ''), $0, $1); }, out.data(), static_cast<int>(out.size()));
    out.resize(out.size() - 1);
    return out;
}
}  // namespace

bool WebAssets::allHere() {
    // Once true it stays true and the page is not asked again; before the loader's object exists
    // the answer is false.
    if (!allHere_) allHere_ = EM_ASM_INT({ return Module['zqPacks'] && Module['zqPacks'].allHere ? 1 : 0; }) != 0;
    return allHere_;
}

bool WebAssets::isHere(const std::string& relativePath) {
    if (allHere()) return true;
    return EM_ASM_INT({ return Module['zqPacks'].isHere(UTF8ToString($0)) ? 1 : 0; }, relativePath.c_str()) != 0;
}

void WebAssets::want(const std::vector<std::string>& relativePaths) {
    if (allHere()) return;
    for (const std::string& path : relativePaths) EM_ASM({ Module['zqPacks'].want(UTF8ToString($0)); }, path.c_str());
}

bool WebAssets::pictureSize(const std::string& relativePath, int& width, int& height) {
    // A size the loader doesn't know comes back as 0 by 0, so both outputs are overwritten even
    // when the result is false.
    width = EM_ASM_INT({ var s = Module['zqPacks'].pictureSize(UTF8ToString($0)); return s ? s[0] : 0; },
                       relativePath.c_str());
    height = EM_ASM_INT({ var s = Module['zqPacks'].pictureSize(UTF8ToString($0)); return s ? s[1] : 0; },
                        relativePath.c_str());
    return width > 0 && height > 0;
}

std::vector<std::string> WebAssets::comingIn(const std::string& relativeDir) {
    std::vector<std::string> out;
    if (allHere()) return out;
    // The list crosses as one newline-joined text in the reply slot, which trouble() also
    // overwrites, so it is read back at once.
    EM_ASM({ Module['zqPacks'].reply = Module['zqPacks'].comingIn(UTF8ToString($0)).join("\n"); }, relativeDir.c_str());
    const std::string names = reply();
    std::size_t at = 0;
    while (at < names.size()) {
        std::size_t end = names.find('\n', at);
        if (end == std::string::npos) end = names.size();
        // Empty pieces are skipped. For "a.png\nb.png" the pieces start at 0 and 6, then at
        // becomes 12 and the loop ends.
        if (end > at) out.push_back(names.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

std::uint64_t WebAssets::arrivals() {
    // Fetched as a double, which holds whole counts beyond 32 bits exactly, up to 2^53.
    return static_cast<std::uint64_t>(EM_ASM_DOUBLE({ return Module['zqPacks'] ? Module['zqPacks'].arrivals : 0; }));
}

std::string WebAssets::trouble() {
    if (allHere()) return {};
    EM_ASM({ Module['zqPacks'].reply = Module['zqPacks'].trouble; });
    return reply();
}

}  // namespace web
