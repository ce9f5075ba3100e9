// Textures and the texture cache. A picture that cannot be had becomes an
// empty texture, logged once (the cache keeps it, so the line is not repeated).
#include "engine/Texture.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace engine {
namespace {
std::shared_ptr<const Image> emptyImage() {
    static const auto image = std::make_shared<const Image>();
    return image;
}
}  // namespace

Texture2D* Texture2D::createWithImage(std::shared_ptr<const Image> image, float density) {
    return createObject<Texture2D>(std::move(image), density);
}

bool Texture2D::init(std::shared_ptr<const Image> image, float density) {
    density_ = density > 0 ? density : kPictureDensity;
    replaceImage(std::move(image));
    return true;
}

Texture2D::~Texture2D() = default;

int Texture2D::pixelsWide() const { return image_->empty() ? 0 : image_->width; }
int Texture2D::pixelsHigh() const { return image_->empty() ? 0 : image_->height; }

Size Texture2D::getContentSize() const {
    return {static_cast<float>(pixelsWide()) / density_, static_cast<float>(pixelsHigh()) / density_};
}

bool Texture2D::empty() const { return image_->empty(); }

void Texture2D::replaceImage(std::shared_ptr<const Image> image) {
    if (!image || image->empty() ||
        image->rgba.size() < static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height) * 4) {
        image = emptyImage();
    }
    image_ = std::move(image);
    ++generation_;
}

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();

    auto image = std::make_shared<Image>();
    std::string full = FileUtils::shared().fullPathForFilename(path);  // logs a refused path itself
    if (!full.empty()) {
        ImageLoader* loader = Platform::imageLoader();
        std::string error;
        if (!loader) {
            log("TextureCache: no picture decoder installed; \"%s\" shows as an empty texture", path.c_str());
        } else if (!loader->load(full, *image, error)) {
            log("TextureCache: cannot load picture \"%s\" (%s); it shows as an empty texture", path.c_str(),
                error.c_str());
            *image = Image();
        }
    }
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    textures_.emplace(path, RefPtr<Texture2D>(texture));
    return texture;
}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The cache's own reference, plus the autorelease pool's while the texture is fresh.
        if (it->second->referenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
