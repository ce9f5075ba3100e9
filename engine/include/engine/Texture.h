// Pictures in memory and the texture cache.
//
// Pictures are made at 2x pixel density: a picture's size in points is its
// pixel size divided by kPictureDensity. A picture that is missing or cannot
// be decoded yields an empty texture (one log line); whoever shows it shows nothing.
//
// The cache decodes pictures from files straight into the renderer's upload
// format. Once the renderer holds its own copy, the cache's pixels of a
// picture from a file are let go (they can be decoded again if ever needed);
// a texture that a rule reads pixels from keeps them (setKeepsPixels).
// Pictures the game is about to need can be decoded ahead of time
// (prefetch), off the game thread when the decoder allows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"
#include "engine/PixelBytes.h"
#include "engine/Ref.h"

namespace engine {

inline constexpr float kPictureDensity = 2.0f;

enum class PixelFormat {
    Rgba32,    // bytes R, G, B, A
    Argb8888,  // one native 32-bit word a pixel, 0xAARRGGBB (what the renderer uploads)
};

// Straight alpha, 8 bits a channel, rows top to bottom, four bytes a pixel in `format`.
struct Image {
    int width = 0;
    int height = 0;
    PixelBytes rgba;  // the pixel bytes (in `format`, despite the name)
    PixelFormat format = PixelFormat::Rgba32;
    bool empty() const { return width <= 0 || height <= 0; }
    // Four bytes a pixel, R, G, B, A, whatever `format` is.
    Color4B pixel(int x, int y) const;
    // Converts the pixels in place.
    void convertTo(PixelFormat target);
};

// Rows first to first + count - 1 of a picture.
struct RowBand {
    int first = 0;
    int count = 0;
    bool operator==(const RowBand& o) const { return first == o.first && count == o.count; }
};

// What a look over every pixel tells the renderer.
struct PixelTraits {
    // Fewer rows in a band are not worth a copy of their own.
    static constexpr int kMinOpaqueBand = 8;

    bool opaque = false;   // every pixel has full alpha: can be drawn without blending
    bool uniform = false;  // every pixel is `colour`: can be drawn as a solid quad
    Color4B colour;
    // Of a picture that is not opaque, the bands of at least kMinOpaqueBand rows
    // in which every pixel is: a hillside over a sky, a frame with round
    // corners. A renderer that blends in software copies them without blending.
    std::vector<RowBand> opaqueRows;
};
PixelTraits examinePixels(const Image& image);

class Texture2D : public Ref {
public:
    static Texture2D* createWithImage(std::shared_ptr<const Image> image, float density = kPictureDensity);
    bool init(std::shared_ptr<const Image> image, float density);
    ~Texture2D() override;

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    float density() const { return density_; }
    // Pixel size divided by the density.
    Size getContentSize() const;
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    // The pixels, or an empty image once they were let go (see hasPixels).
    const Image& image() const;
    // Bumped whenever the pixels change, so backends know to upload again.
    std::uint64_t generation() const { return generation_; }
    void replaceImage(std::shared_ptr<const Image> image);
    // The traits of the pixels as examined when they were decoded (all false when not examined).
    const PixelTraits& traits() const { return traits_; }
    void setTraits(const PixelTraits& traits) { traits_ = traits; }

    // Pixels: dropped by the renderer once it has its own copy, unless kept.
    bool hasPixels() const;
    void setKeepsPixels(bool keep) { keepsPixels_ = keep; }
    bool keepsPixels() const { return keepsPixels_; }
    // The file the pixels came from (empty for made pictures such as text).
    const std::string& sourcePath() const { return sourcePath_; }
    void setSourcePath(std::string fullPath) { sourcePath_ = std::move(fullPath); }
    // A blank stand-in for a picture whose file is still on its way (see
    // AssetAvailability); false once its pixels are decoded, or found missing.
    bool arriving() const { return arriving_; }
    void setArriving(bool arriving) { arriving_ = arriving; }
    // Lets the pixels go when they can be had again from the file and nobody needs them.
    void dropPixelsIfReloadable() const;
    // Decodes the file again after the pixels were dropped (a second renderer); false when it cannot.
    bool reloadPixels() const;

    // One slot where the renderer keeps its own copy of the pixels.
    struct BackendData {
        virtual ~BackendData() = default;
    };
    mutable std::unique_ptr<BackendData> backendData;

private:
    // Mutable: letting the pixels go and getting them back changes no picture.
    mutable std::shared_ptr<const Image> image_;
    int width_ = 0;
    int height_ = 0;
    float density_ = kPictureDensity;
    std::uint64_t generation_ = 0;
    PixelTraits traits_;
    bool keepsPixels_ = false;
    bool arriving_ = false;
    std::string sourcePath_;
};

class Renderer;
class PictureDecoder;
class ImageLoader;
class OffThreadDecoder;

class TextureCache {
public:
    static TextureCache& shared();
    ~TextureCache();
    // Loads once per path (relative to the resource root); never null. A
    // picture decoded ahead is taken as it is (waiting for the decoder if it
    // is still at work on it).
    Texture2D* addImage(const std::string& path);
    Texture2D* textureForKey(const std::string& path) const;
    void removeAllTextures();
    void removeUnusedTextures();
    std::size_t count() const { return textures_.size(); }
    // Pictures decoded when first asked for, on the game thread, in a frame
    // (nothing decoded them ahead, or a prefetch was still queued): what the
    // game's look-ahead missed.
    std::size_t decodedOnDemand() const { return decodedOnDemand_; }
    const std::string& lastDecodedOnDemand() const { return lastDecodedOnDemand_; }

    // Decode these pictures ahead of their first use. They are kept through
    // the next purge (they are about to be used). Paths already cached or
    // under way are skipped; a picture that fails to decode is left for
    // addImage, which logs it when it is really asked for.
    void prefetch(const std::vector<std::string>& paths);
    // True: prefetches decode on a worker thread when the platform's decoder
    // allows it (the default). False: they decode on the game thread, a few a
    // frame, in order, so tests see the same frames whatever the machine.
    void setDecodeOnWorker(bool on);
    // Prefetches let off the game thread go to this decoder (not owned; null:
    // the worker thread) instead of a worker thread (see OffThreadDecoder.h).
    void setOffThreadDecoder(OffThreadDecoder* decoder);
    // Called by the director once a frame, except in a frame that changes
    // scenes: takes up to a budget of decoded pictures into the cache and,
    // with a renderer, uploads them.
    void takePrefetched(Renderer* renderer);
    // Hands every picture in the cache to the renderer (at start-up: the
    // first screen's pictures are uploaded before its first frame).
    void uploadAll(Renderer& renderer);
    // Waits until every prefetch asked for is in the cache (tests, benchmarks).
    void finishPrefetches(Renderer* renderer = nullptr);
    std::size_t prefetchesPending() const;
    // Returns once the worker has nothing left to decode (the pictures wait
    // to be taken in) and nothing left to let go.
    void waitForDecoder();
    // Lets a texture's pixels go off the game thread where the decoder has a worker.
    void disposePixels(std::shared_ptr<const Image> pixels);
    // Forgets the queued prefetches that would use this decoder and waits for
    // the one it may be decoding (a decoder calls it before it goes).
    void cancelPrefetchesOf(const ImageLoader* loader);

    // Drops, at the next call of applyPurge, every texture nothing holds
    // except those prefetched since this call.
    void requestPurge();
    bool purgeRequested() const { return purgeRequested_; }
    void applyPurge();

    // Pictures asked for while their file was still on its way (see
    // AssetAvailability): blank at their size until it lands, then decoded
    // (a few a frame, in takePrefetched) into the same texture.
    std::size_t picturesComing() const { return coming_.size(); }

    // Pictures taken into the cache or handed to the renderer in one frame at
    // most: a few small ones, or one full-screen picture (its upload alone
    // costs a couple of milliseconds in software). Purged pictures are freed
    // to the same budget a frame.
    static constexpr int kPicturesPerFrame = 3;
    static constexpr std::size_t kBytesPerFrame = 2u * 1024 * 1024;

private:
    TextureCache();
    struct Entry {
        RefPtr<Texture2D> texture;
        std::uint64_t keepUntilEpoch = 0;  // protected from purges while epoch_ < this
    };
    Texture2D* insert(const std::string& path, std::shared_ptr<Image> image, const PixelTraits& traits,
                      const std::string& fullPath);
    void noteDecodedOnDemand(const std::string& path);

    // Frees a frame's budget of the purged pictures.
    void releaseLeaving();

    // Looks again at the pictures waiting for their files when files have landed.
    void takeArrivals(Renderer* renderer);

    std::unordered_map<std::string, Entry> textures_;
    std::vector<std::string> coming_;          // blank textures whose files are on their way
    std::vector<std::string> prefetchWaiting_;  // prefetches asked for before their files came
    std::uint64_t arrivalsSeen_ = 0;
    std::vector<RefPtr<Texture2D>> leaving_;  // purged, freed a few a frame
    std::unique_ptr<PictureDecoder> decoder_;
    std::uint64_t epoch_ = 1;
    std::size_t decodedOnDemand_ = 0;
    std::string lastDecodedOnDemand_;
    bool purgeRequested_ = false;
    bool decodeOnWorker_ = true;
};

}  // namespace engine
