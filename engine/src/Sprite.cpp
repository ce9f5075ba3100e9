// Sprites: a texture rectangle drawn as one quad.
#include "engine/Sprite.h"

#include "engine/Renderer.h"

namespace engine {

Sprite* Sprite::create() { return createObject<Sprite>(); }

Sprite* Sprite::create(const std::string& path) {
    auto* s = new (std::nothrow) Sprite();
    // The pool takes over the reference from new, so a caller that keeps the sprite must retain it
    // before the next drain.
    if (s && s->initWithFile(path)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new (std::nothrow) Sprite();
    if (s && s->initWithTexture(texture)) {
        s->autorelease();
        return s;
    }
    // Not yet in the pool here, so a plain delete is enough; it also accepts the null of a failed
    // allocation.
    delete s;
    return nullptr;
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

bool Sprite::init() { return initWithTexture(nullptr); }

bool Sprite::initWithFile(const std::string& path) {
    // A missing picture comes back as an empty texture (logged by the cache): the sprite shows nothing.
    return initWithTexture(TextureCache::shared().addImage(path));
}

bool Sprite::initWithTexture(Texture2D* texture) {
    setTexture(texture);
    const Size size = texture ? texture->getContentSize() : Size{};
    // Selects the whole picture, so a smaller rectangle has to be set after this call; without a
    // texture it is 0 x 0.
    setTextureRect(Rect(0, 0, size.width, size.height));
    return true;
}

// Leaves the rectangle and content size as they were, even if the new texture has other
// dimensions.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// A 32 x 16 rectangle also makes the node 32 x 16; a later setContentSize() stretches the quad,
// since draw() passes the two separately.
void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!texture_ || texture_->empty()) return;
    QuadCommand q;
    q.texture = texture_;
    q.sourceRect = textureRect_;
    q.size = getContentSize();
    q.nodeToWorld = nodeToWorld;
    q.color = getColor();
    q.opacity = getOpacity();
    q.flipX = flipX_;
    q.flipY = flipY_;
    renderer.drawQuad(q);
}

}  // namespace engine
