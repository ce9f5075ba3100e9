// Pictures in memory and the texture cache.
//
// Pictures are made at 2x pixel density: a picture's size in points is its
// pixel size divided by kPictureDensity. A picture that is missing or cannot
// be decoded yields an empty texture (one log line); whoever shows it shows nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

inline constexpr float kPictureDensity = 2.0f;

// Straight-alpha RGBA, 8 bits a channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

class Texture2D : public Ref {
public:
    static Texture2D* createWithImage(std::shared_ptr<const Image> image, float density = kPictureDensity);
    bool init(std::shared_ptr<const Image> image, float density);
    ~Texture2D() override;

    int pixelsWide() const;
    int pixelsHigh() const;
    float density() const { return density_; }
    // Pixel size divided by the density.
    Size getContentSize() const;
    bool empty() const;
    const Image& image() const { return *image_; }
    // Bumped whenever the pixels change, so backends know to upload again.
    std::uint64_t generation() const { return generation_; }
    void replaceImage(std::shared_ptr<const Image> image);

    // One slot where the renderer keeps its own copy of the pixels.
    struct BackendData {
        virtual ~BackendData() = default;
    };
    mutable std::unique_ptr<BackendData> backendData;

private:
    std::shared_ptr<const Image> image_;
    float density_ = kPictureDensity;
    std::uint64_t generation_ = 0;
};

class TextureCache {
public:
    static TextureCache& shared();
    // Loads once per path (relative to the resource root); never null.
    Texture2D* addImage(const std::string& path);
    Texture2D* textureForKey(const std::string& path) const;
    void removeAllTextures();
    void removeUnusedTextures();
    std::size_t count() const { return textures_.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
