// A ribbon through the recent positions of a node, fading with age.
#include "engine/MotionStreak.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Records the node's position over time and draws a ribbon through the recorded points, fainter
// with age. Each update ages the points, drops those past the fade time and may append the current
// position, so points_ runs from oldest to newest. Drawing turns each point into two vertices, one
// on either side of the path, for a single triangle strip. Entering the stage empties the list, so
// the ribbon doesn't reach back to where the node was before.
MotionStreak* MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth, Color3B color,
                                   const std::string& texturePath) {
    auto* s = new (std::nothrow) MotionStreak();
    if (s && s->init(fadeSeconds, minSegment, strokeWidth, color, texturePath)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool MotionStreak::init(float fadeSeconds, float minSegment, float strokeWidth, Color3B color,
                        const std::string& texturePath) {
    if (!Node::init()) return false;
    // Kept above zero because draw() divides by it.
    fade_ = fadeSeconds > 0 ? fadeSeconds : 0.01f;
    // At 0 each update adds a point, even when the node stands still, since a distance of 0 passes
    // the test.
    minSeg_ = std::max(0.0f, minSegment);
    stroke_ = strokeWidth;
    streakColor_ = color;
    setColor(color);
    setAnchorPoint({0, 0});
    if (!texturePath.empty()) {
        texture_ = TextureCache::shared().addImage(texturePath);
        // The streak holds its own reference until its destructor. Without a texture, null goes to
        // the renderer.
        if (texture_) texture_->retain();
    }
    points_.reserve(128);
    // Two vertices for each of the 128 points reserved above.
    vertices_.reserve(256);
    scheduleUpdate();
    return true;
}

MotionStreak::~MotionStreak() {
    if (texture_) texture_->release();
}

void MotionStreak::onEnter() {
    Node::onEnter();
    reset();
}

void MotionStreak::reset() { points_.clear(); }

void MotionStreak::update(float dt) {
    for (auto& p : points_) p.age += dt;
    points_.erase(std::remove_if(points_.begin(), points_.end(), [this](const Point& p) { return p.age >= fade_; }),
                  points_.end());
    const Vec2 here = getPosition();
    // With minSeg_ 5 and the last point at (0,0), a node at (3,0) adds nothing, and one at (3,4),
    // distance 5, does.
    if (points_.empty() || points_.back().position.distance(here) >= minSeg_) points_.push_back({here, 0});
}

void MotionStreak::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // The points are in the parent's space: the ribbon ignores the node's own transform.
    if (!isVisible()) return;
    draw(renderer, parentToWorld);
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform& parentToWorld) {
    const std::size_t n = points_.size();
    if (n < 2) return;
    vertices_.clear();
    const float half = stroke_ / 2;
    const Color3B c = getColor();
    for (std::size_t i = 0; i < n; ++i) {
        // The direction at a point runs from its predecessor to its successor; the two ends use
        // themselves for the missing neighbour.
        const Vec2 a = points_[i > 0 ? i - 1 : 0].position;
        const Vec2 b = points_[i + 1 < n ? i + 1 : n - 1].position;
        Vec2 dir = b - a;
        const float len = dir.length();
        // Neighbours at the same place give no direction; a fixed one avoids dividing by zero.
        dir = len > 0 ? dir * (1 / len) : Vec2{1, 0};
        // The direction turned by a quarter and scaled to half the width: (1,0) with stroke 10
        // gives (0,5).
        const Vec2 normal{-dir.y * half, dir.x * half};
        const Vec2 p = points_[i].position;
        // With a fade of 0.5 and an age of 0.25, life is 0.5, and opacity 200 becomes alpha 100.
        const float life = 1 - points_[i].age / fade_;
        const auto alpha =
            static_cast<std::uint8_t>(std::clamp(life * static_cast<float>(getOpacity()), 0.0f, 255.0f));
        const Color4B col{c.r, c.g, c.b, alpha};
        // Runs from 0 at the oldest point to 1 at the newest; n is at least 2 here.
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        vertices_.push_back({parentToWorld.apply(p + normal), {0, v}, col});
        vertices_.push_back({parentToWorld.apply(p - normal), {1, v}, col});
    }
    renderer.drawTriangleStrip(texture_, vertices_);
}

}  // namespace engine
