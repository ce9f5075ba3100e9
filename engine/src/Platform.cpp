// The backend services installed by the platform (picture decoding, fonts).
#include "engine/Platform.h"

namespace engine {
namespace {
ImageLoader* gImageLoader = nullptr;
FontEngine* gFontEngine = nullptr;
}  // namespace

bool ImageLoader::decode(const std::string& fullPath, PixelFormat format, Image& out, std::string& error) {
    if (!load(fullPath, out, error)) return false;
    out.convertTo(format);
    return true;
}

ImageLoader* Platform::imageLoader() { return gImageLoader; }
FontEngine* Platform::fontEngine() { return gFontEngine; }
void Platform::setImageLoader(ImageLoader* loader) { gImageLoader = loader; }
void Platform::setFontEngine(FontEngine* fonts) { gFontEngine = fonts; }

}  // namespace engine
