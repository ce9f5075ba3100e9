// A textured rectangle. Its content size is the texture rectangle's size in points.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& path);
    static Sprite* createWithTexture(Texture2D* texture);
    bool init() override;
    // (Re)initialises from a picture of the texture cache: texture, full rectangle and size.
    virtual bool initWithFile(const std::string& path);
    virtual bool initWithTexture(Texture2D* texture);
    ~Sprite() override;

    // Changes the picture but keeps the texture rectangle (frame animation).
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // In the texture's points.
    void setTextureRect(const Rect& rect);
    Rect getTextureRect() const { return textureRect_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    bool isFlipX() const { return flipX_; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipY() const { return flipY_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    Texture2D* texture_ = nullptr;  // retained
    Rect textureRect_;
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
