// A fading ribbon that follows the node's position (a blade's trail).
// Points older than `fadeSeconds` are dropped; the ribbon is `strokeWidth`
// points wide and fades from the newest point to the oldest.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class MotionStreak : public Node {
public:
    // texturePath may be empty: the ribbon is then drawn in plain colour.
    static MotionStreak* create(float fadeSeconds, float minSegment, float strokeWidth, Color3B color,
                                const std::string& texturePath);
    bool init(float fadeSeconds, float minSegment, float strokeWidth, Color3B color, const std::string& texturePath);
    ~MotionStreak() override;

    void update(float dt) override;
    void reset();
    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

    struct Point {
        Vec2 position;  // in the parent's space
        float age = 0;
    };
    const std::vector<Point>& points() const { return points_; }

private:
    float fade_ = 0.5f, minSeg_ = 1, stroke_ = 10;
    Texture2D* texture_ = nullptr;  // retained; may be null
    std::vector<Point> points_;
    std::vector<StripVertex> vertices_;  // reused every frame
    Color3B streakColor_ = kWhite;
};

}  // namespace engine
