// Textures and the texture cache. A picture that cannot be had becomes an
// empty texture, logged once (the cache keeps it, so the line is not repeated).
#include "engine/Texture.h"

#include <algorithm>
#include <cstring>

#include "PictureDecoder.h"
#include "engine/AssetAvailability.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"

namespace engine {
namespace {
// One shared empty picture stands in wherever a texture has no pixels, so image() and
// replaceImage() need no null case of their own.
std::shared_ptr<const Image> emptyImage() {
    static const auto image = std::make_shared<const Image>();
    return image;
}

// The product is taken in size_t, so a large width and height do not overflow int. A buffer longer
// than needed passes; a shorter one fails, which keeps the row walks in examinePixels inside the
// buffer.
bool wellFormed(const Image& image) {
    return !image.empty() &&
           image.rgba.size() >= static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}

// memcpy because the bytes need not be aligned for a 32-bit read. The word comes out in the
// machine's own byte order.
std::uint32_t wordAt(const std::uint8_t* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
}  // namespace

// --- Image ------------------------------------------------------------------

Color4B Image::pixel(int x, int y) const {
    // There is no bounds check: x and y must lie inside the picture, and rgba must hold all its
    // rows.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    if (format == PixelFormat::Rgba32) return {p[0], p[1], p[2], p[3]};
    const std::uint32_t w = wordAt(p);
    return {static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w),
            static_cast<std::uint8_t>(w >> 24)};
}

// Converts in place, pixel by pixel. Rgba32 bytes 10 20 30 ff (hex) become the word ff102030, and
// the other way round. In both directions the word is complete before the first byte of the pixel
// is overwritten.
void Image::convertTo(PixelFormat target) {
    if (target == format) return;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        std::uint8_t* p = &rgba[i];
        if (format == PixelFormat::Rgba32) {
            const std::uint32_t w = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) |
                                    (std::uint32_t{p[1]} << 8) | p[2];
            std::memcpy(p, &w, 4);
        } else {
            const std::uint32_t w = wordAt(p);
            p[0] = static_cast<std::uint8_t>(w >> 16);
            p[1] = static_cast<std::uint8_t>(w >> 8);
            p[2] = static_cast<std::uint8_t>(w);
            p[3] = static_cast<std::uint8_t>(w >> 24);
        }
    }
    format = target;
}

namespace {
// Whether every pixel of a row has full alpha. The words are ANDed together
// (the compiler does it many at a time), and a row is given up a block after
// its first pixel short of full alpha: a transparent row costs one block.
bool rowHasFullAlpha(const std::uint8_t* row, std::size_t width, std::uint32_t alphaMask) {
    constexpr std::size_t kBlock = 64;
    for (std::size_t x = 0; x < width; x += kBlock) {
        std::uint32_t all = 0xffffffffu;
        // The last block is cut at the row's end: a row of 100 pixels is read as 0 to 63, then 64
        // to 99.
        const std::size_t end = std::min(width, x + kBlock);
        for (std::size_t i = x; i < end; ++i) all &= wordAt(row + i * 4);
        // An alpha bit survives the ANDs only if every pixel of the block had it set, so one pixel
        // with alpha fe is enough to fail the row.
        if ((all & alphaMask) != alphaMask) return false;
    }
    return true;
}

bool rowIsAll(const std::uint8_t* row, std::size_t width, std::uint32_t word) {
    for (std::size_t x = 0; x < width; ++x)
        if (wordAt(row + x * 4) != word) return false;
    return true;
}
}  // namespace

// Collects in one pass over the rows what drawing can make use of: whether all pixels are equal,
// whether all are opaque, and otherwise which bands of rows are. A malformed or empty picture gets
// the default traits.
PixelTraits examinePixels(const Image& image) {
    PixelTraits t;
    if (!wellFormed(image)) return t;
    const std::uint8_t* p = image.rgba.data();
    const std::uint32_t first = wordAt(p);
    // Alpha is the fourth byte of an Rgba32 pixel and the top byte of an Argb8888 word.
    std::uint32_t alphaMask = 0xff000000u;
    if (image.format == PixelFormat::Rgba32) {
        const std::uint8_t fourth[4] = {0, 0, 0, 0xff};
        // Built through wordAt from the byte layout, so the mask fits the words read below
        // whichever byte order the machine has.
        alphaMask = wordAt(fourth);
    }
    const auto width = static_cast<std::size_t>(image.width);
    bool uniform = true;
    int bandStart = -1;  // the first row of the run of opaque rows under way
    // Ends the run before the given row, which is not part of it. With rows 3 to 9 opaque,
    // endBand(10) sees a length of 7 and records {3, 7} if that reaches kMinOpaqueBand. With no
    // run under way it does nothing.
    auto endBand = [&](int row) {
        if (bandStart >= 0 && row - bandStart >= PixelTraits::kMinOpaqueBand)
            t.opaqueRows.push_back({bandStart, row - bandStart});
        bandStart = -1;
    };
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = p + static_cast<std::size_t>(y) * width * 4;
        // Each row is compared with the picture's very first pixel, not with its own, so rows of
        // different plain colours do not count as uniform. After the first mismatch the comparison
        // is skipped.
        if (uniform) uniform = rowIsAll(row, width, first);
        const bool rowOpaque = rowHasFullAlpha(row, width, alphaMask);
        if (rowOpaque && bandStart < 0) bandStart = y;
        if (!rowOpaque) endBand(y);
    }
    // A run that began at row 0 and is still open here covers the whole picture. This has to be
    // read before the endBand below, which resets bandStart to -1.
    t.opaque = bandStart == 0;
    endBand(image.height);
    if (t.opaque) t.opaqueRows.clear();  // drawn whole without blending anyway
    t.uniform = uniform;
    t.colour = image.pixel(0, 0);
    return t;
}

// --- Texture2D --------------------------------------------------------------

Texture2D* Texture2D::createWithImage(std::shared_ptr<const Image> image, float density) {
    return createObject<Texture2D>(std::move(image), density);
}

bool Texture2D::init(std::shared_ptr<const Image> image, float density) {
    // A zero or negative density falls back to kPictureDensity, which keeps the division in
    // getContentSize away from zero.
    density_ = density > 0 ? density : kPictureDensity;
    replaceImage(std::move(image));
    return true;
}

Texture2D::~Texture2D() = default;

// Uses the stored width and height rather than the picture's, so the size stays right after
// dropPixelsIfReloadable has given the pixels away.
Size Texture2D::getContentSize() const {
    return {static_cast<float>(width_) / density_, static_cast<float>(height_) / density_};
}

const Image& Texture2D::image() const { return image_ ? *image_ : *emptyImage(); }

bool Texture2D::hasPixels() const { return image_ && !image_->empty(); }

// The one way to give a texture a new picture. A null or malformed one becomes the empty picture,
// of size 0 by 0. The traits go back to their defaults, so a caller that knows the new ones must
// set them afterwards; the raised generation marks the pixels as changed.
void Texture2D::replaceImage(std::shared_ptr<const Image> image) {
    if (!image || !wellFormed(*image)) image = emptyImage();
    image_ = std::move(image);
    width_ = image_->empty() ? 0 : image_->width;
    height_ = image_->empty() ? 0 : image_->height;
    traits_ = PixelTraits();
    ++generation_;
}

void Texture2D::dropPixelsIfReloadable() const {
    // Without a source path reloadPixels could not bring the pixels back, so such a texture keeps
    // them. Size, traits and generation stay as they are when the pixels go.
    if (keepsPixels_ || sourcePath_.empty() || !hasPixels()) return;
    TextureCache::shared().disposePixels(std::move(image_));  // leaves image_ empty
}

// Brings back pixels that dropPixelsIfReloadable gave away, by decoding the source file again.
// True means the pixels are there, whether or not any work was needed.
bool Texture2D::reloadPixels() const {
    if (hasPixels()) return true;
    ImageLoader* loader = Platform::imageLoader();
    if (empty() || sourcePath_.empty() || !loader) return false;
    DecodedPicture again = decodePicture(*loader, sourcePath_, sourcePath_);
    // The stored size and traits still describe the first decode, so a file that now gives another
    // size is refused rather than mixed with them.
    if (!again.ok || again.image->width != width_ || again.image->height != height_) {
        log("Texture2D: cannot decode \"%s\" again", sourcePath_.c_str());
        return false;
    }
    image_ = std::move(again.image);  // same pixels as before: the generation stays
    return true;
}

// --- TextureCache -----------------------------------------------------------

TextureCache& TextureCache::shared() {
    static TextureCache cache;
    return cache;
}

TextureCache::TextureCache() : decoder_(std::make_unique<PictureDecoder>()) {}
TextureCache::~TextureCache() = default;

// Makes the texture and files it under the path. The traits are set after creation because init
// goes through replaceImage, which resets them. An empty fullPath marks a texture that cannot be
// decoded again, so its pixels are kept.
Texture2D* TextureCache::insert(const std::string& path, std::shared_ptr<Image> image, const PixelTraits& traits,
                                const std::string& fullPath) {
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    texture->setTraits(traits);
    texture->setSourcePath(fullPath);
    textures_[path].texture = RefPtr<Texture2D>(texture);
    return texture;
}

// Tries in turn the cache, a blank for a file still on its way, a picture decoded ahead, and
// decoding on the spot. If all fail, an empty texture is cached under the path, so later calls
// return it without another try.
Texture2D* TextureCache::addImage(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.texture.get();

    std::string full = FileUtils::shared().fullPathForFilename(path);  // logs a refused path itself
    if (!full.empty() && !FileUtils::shared().isHere(path)) {
        // On its way: blank at its size (nothing drawn, nothing uploaded) until it lands.
        FileUtils::shared().want({path});
        auto blank = std::make_shared<Image>();
        int w = 0, h = 0;
        // The size is accepted only from 1 to 8192 a side, which bounds the blank at 8192 x 8192 x
        // 4 = 268,435,456 bytes. With no usable size the blank stays empty until the picture
        // lands.
        if (AssetAvailability* source = FileUtils::shared().availability(); source && source->pictureSize(path, w, h) &&
            w > 0 && h > 0 && w <= 8192 && h <= 8192) {
            blank->width = w;
            blank->height = h;
            blank->format = PixelFormat::Argb8888;
            blank->rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        }
        // The blank is all zero bytes, so its traits are known without a pass over the pixels.
        PixelTraits clear;
        clear.uniform = !blank->empty();
        clear.colour = Color4B{0, 0, 0, 0};
        // No source path yet: the file is not here to decode from. takeArrivals sets it when the
        // picture lands.
        Texture2D* texture = insert(path, std::move(blank), clear, std::string());
        texture->setArriving(true);
        coming_.push_back(path);
        return texture;
    }
    if (!full.empty()) {
        if (std::optional<DecodedPicture> ahead = decoder_->claim(path); ahead && ahead->ok) {
            if (ahead->decodedWhenClaimed) noteDecodedOnDemand(path);  // asked for ahead, but too late
            Texture2D* texture = insert(path, std::move(ahead->image), ahead->traits, full);
            // The epoch is the one the prefetch was asked in, not the current one, so applyPurge
            // judges the texture by when it was wanted. insert has already made the entry.
            textures_[path].keepUntilEpoch = ahead->epoch;
            return texture;
        }
        // A picture that failed ahead of time is tried again here, so its log line comes when it is used.
        if (ImageLoader* loader = Platform::imageLoader()) {
            // Counted before the decode, so a picture that then fails counts too.
            noteDecodedOnDemand(path);
            std::string error;
            auto image = std::make_shared<Image>();
            if (loader->decode(full, PixelFormat::Argb8888, *image, error) && !image->empty()) {
                // Examined before the call below, which moves the image away.
                const PixelTraits traits = examinePixels(*image);
                return insert(path, std::move(image), traits, full);
            }
            log("TextureCache: cannot load picture \"%s\" (%s); it shows as an empty texture", path.c_str(),
                error.c_str());
        } else {
            log("TextureCache: no picture decoder installed; \"%s\" shows as an empty texture", path.c_str());
        }
    }
    return insert(path, std::make_shared<Image>(), PixelTraits(), std::string());
}

void TextureCache::noteDecodedOnDemand(const std::string& path) {
    ++decodedOnDemand_;
    lastDecodedOnDemand_ = path;
}

// Only looks: nothing is loaded, and an unknown path gives null. The pointer is borrowed from the
// cache.
Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.texture.get();
}

// Drops the cache's references along with the waiting lists and any requested purge. A texture
// still referenced elsewhere lives on, but the next addImage for its path makes a new one. The
// epoch is not reset.
void TextureCache::removeAllTextures() {
    decoder_->cancel(nullptr);
    textures_.clear();
    coming_.clear();
    prefetchWaiting_.clear();
    leaving_.clear();
    purgeRequested_ = false;
}

// Frees at once and ignores keepUntilEpoch, so prefetched pictures nobody uses yet go as well;
// applyPurge spares those and spreads the freeing out.
void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The cache's own reference, plus the autorelease pool's while the texture is fresh.
        if (it->second.texture->referenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::prefetch(const std::vector<std::string>& paths) {
    ImageLoader* loader = Platform::imageLoader();
    for (const std::string& path : paths) {
        if (auto it = textures_.find(path); it != textures_.end()) {
            // Already cached: stamping it with the current epoch carries it through a purge that
            // has been requested but not yet applied.
            it->second.keepUntilEpoch = epoch_;
            continue;
        }
        if (!loader || decoder_->has(path)) continue;
        std::string full = FileUtils::shared().fullPathForFilename(path);
        if (full.empty()) continue;
        if (!FileUtils::shared().isHere(path)) {
            // Asked for first, and decoded ahead once it lands.
            FileUtils::shared().want({path});
            if (std::find(prefetchWaiting_.begin(), prefetchWaiting_.end(), path) == prefetchWaiting_.end())
                prefetchWaiting_.push_back(path);
            continue;
        }
        // Both the setting and the loader must allow the worker. For a path that had to wait for
        // its file, the epoch is the one at landing, since takeArrivals calls prefetch again then.
        decoder_->enqueue(path, full, loader, decodeOnWorker_ && loader->canDecodeOffThread(), epoch_);
    }
}

void TextureCache::setDecodeOnWorker(bool on) { decodeOnWorker_ = on; }

void TextureCache::setOffThreadDecoder(OffThreadDecoder* decoder) { decoder_->setOffThreadDecoder(decoder); }

// Frees the oldest purged textures up to a byte budget. The first goes whatever its size, so a
// picture larger than the budget cannot block the queue. The budget is checked before each one: if
// each takes 0.6 of it, two go in a frame.
void TextureCache::releaseLeaving() {
    std::size_t bytes = 0;
    std::size_t n = 0;
    while (n < leaving_.size() && (n == 0 || bytes < kBytesPerFrame)) {
        const Texture2D& t = *leaving_[n];
        bytes += static_cast<std::size_t>(t.pixelsWide()) * static_cast<std::size_t>(t.pixelsHigh()) * 4;
        ++n;
    }
    leaving_.erase(leaving_.begin(), leaving_.begin() + static_cast<std::ptrdiff_t>(n));
}

void TextureCache::takeArrivals(Renderer* renderer) {
    AssetAvailability* source = FileUtils::shared().availability();
    if (!source || (coming_.empty() && prefetchWaiting_.empty())) return;
    const std::uint64_t arrivals = source->arrivals();
    // The counter has not moved since everything landed was taken, so the paths need not be
    // checked one by one.
    if (arrivals == arrivalsSeen_) return;
    std::vector<std::string> waiting;
    // Emptied into a local list first, because the loop below and prefetch() both append to
    // prefetchWaiting_.
    waiting.swap(prefetchWaiting_);
    std::vector<std::string> landed;
    for (const std::string& path : waiting) {
        if (FileUtils::shared().isHere(path)) landed.push_back(path);
        else prefetchWaiting_.push_back(path);
    }
    prefetch(landed);
    // A blank picture on screen is decoded here, a few a frame: the screen is waiting for it.
    int budget = kPicturesPerFrame;
    ImageLoader* loader = Platform::imageLoader();
    for (auto it = coming_.begin(); it != coming_.end() && budget > 0;) {
        auto entry = textures_.find(*it);
        if (entry == textures_.end()) {  // purged meanwhile
            it = coming_.erase(it);
            continue;
        }
        if (!FileUtils::shared().isHere(*it)) {
            ++it;
            continue;
        }
        // Spent before decoding, so failures use up the budget too. Purged entries and files not
        // yet here cost nothing.
        --budget;
        const std::string full = FileUtils::shared().fullPathForFilename(*it);
        auto image = std::make_shared<Image>();
        std::string error;
        if (loader && loader->decode(full, PixelFormat::Argb8888, *image, error) && !image->empty()) {
            const PixelTraits traits = examinePixels(*image);
            Texture2D& texture = *entry->second.texture;
            // The picture goes into the existing texture, so whoever holds the blank sees it
            // without asking again. setTraits must follow, as replaceImage clears the traits.
            texture.replaceImage(std::move(image));
            texture.setTraits(traits);
            texture.setSourcePath(full);
            texture.setArriving(false);
            if (renderer) renderer->prepareTexture(texture);
        } else {
            log("TextureCache: cannot load picture \"%s\" (%s); it shows as an empty texture", it->c_str(),
                error.c_str());
            entry->second.texture->replaceImage(nullptr);
            entry->second.texture->setArriving(false);
        }
        it = coming_.erase(it);
    }
    // Everything that had landed is taken: the next look waits for new arrivals.
    const bool moreLanded = std::any_of(coming_.begin(), coming_.end(),
                                        [](const std::string& p) { return FileUtils::shared().isHere(p); });
    // If the budget ran out first, the old count stays and the next frame carries on: with a
    // budget of 2, five landed pictures take three frames. The count was read before the work, so
    // a later arrival still shows as a change.
    if (!moreLanded) arrivalsSeen_ = arrivals;
}

void TextureCache::takePrefetched(Renderer* renderer) {
    releaseLeaving();
    takeArrivals(renderer);
    for (DecodedPicture& picture : decoder_->takeFinished(kPicturesPerFrame, kBytesPerFrame)) {
        // addImage may have filled the path in the meantime; that texture stays and this copy is
        // dropped.
        if (!picture.ok || textures_.count(picture.path)) continue;  // failures are logged when really asked for
        Texture2D* texture = insert(picture.path, std::move(picture.image), picture.traits, picture.fullPath);
        textures_[picture.path].keepUntilEpoch = picture.epoch;
        if (renderer) renderer->prepareTexture(*texture);
    }
}

void TextureCache::uploadAll(Renderer& renderer) {
    for (auto& [path, entry] : textures_) renderer.prepareTexture(*entry.texture);
}

// Blocks until the decoder has nothing pending, taking pictures in as they finish; without the
// taking the count would not fall. Paths in prefetchWaiting_ are not in that count, so files yet
// to land do not hold it up.
void TextureCache::finishPrefetches(Renderer* renderer) {
    while (decoder_->pending() > 0) {
        decoder_->waitForFront();
        takePrefetched(renderer);
    }
}

void TextureCache::waitForDecoder() { decoder_->waitUntilIdle(); }

void TextureCache::disposePixels(std::shared_ptr<const Image> pixels) { decoder_->dispose(std::move(pixels)); }

std::size_t TextureCache::prefetchesPending() const { return decoder_->pending(); }

// Raises the epoch at once and leaves the freeing to applyPurge, so that prefetches made in
// between count as wanted. If the epoch goes from 4 to 5, an unused texture stamped 4 is purged
// and one stamped 5 stays.
void TextureCache::requestPurge() {
    ++epoch_;
    purgeRequested_ = true;
}

void TextureCache::applyPurge() {
    purgeRequested_ = false;
    // Freeing a dozen full-screen pictures at once would cost a frame: the
    // cache forgets them now and frees them over the next frames.
    for (auto it = textures_.begin(); it != textures_.end();) {
        const bool unused = it->second.texture->referenceCount() == 1;
        if (unused && it->second.keepUntilEpoch < epoch_) {
            // Moved out before the entry is erased, so the texture lives until releaseLeaving lets
            // it go. If its path is asked for meanwhile, a new texture is made.
            leaving_.push_back(std::move(it->second.texture));
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::cancelPrefetchesOf(const ImageLoader* loader) { decoder_->cancel(loader); }

}  // namespace engine
