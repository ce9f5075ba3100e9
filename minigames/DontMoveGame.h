// Don't move: an octopus floats on a calm sea beside its glass of juice.
// Hold the device still until the time runs out to win; move it too fast
// and the glass sinks and the minigame is lost.
#pragma once

#include "engine/Input.h"
#include "engine/Layer.h"

namespace engine {
class Sprite;
}

// True when x, y and z are all different from 0.
bool notZero(const engine::Acceleration& sample);

class DontMoveGame : public engine::Layer {
public:
    // Seconds between two turns of the gauge's needle.
    static constexpr double kNeedleInterval = 0.075;

    // The largest allowed movement rate at a difficulty (the strictest for any other).
    static double thresholdFor(int difficulty);
    // Sum of the component changes per hundredth of a second (time stamps in
    // nanoseconds); 0 when nothing changed or no time passed between the two.
    static double movementRateBetween(const engine::Acceleration& previous, const engine::Acceleration& current);
    // The needle's turn in degrees for a rate: half a turn at the threshold, never further.
    static float needleRotationFor(double rate, double threshold);

    static DontMoveGame* create();
    bool init() override;
    void update(float dt) override;
    void onExit() override;
    void didAccelerate(const engine::Acceleration& sample) override;

    // True when the movement from `previous` to `current` is within the limit;
    // measures the rate into movementRate unless nothing changed or no time passed.
    bool isBetweenLimitsAccel(const engine::Acceleration& previous, const engine::Acceleration& current);

    const engine::Acceleration& getLastSample() const { return lastSample; }
    bool getHasReference() const { return hasReference; }
    double getThreshold() const { return threshold; }
    double getMovementRate() const { return movementRate; }
    bool isSinkPending() const { return sinkPending; }
    engine::Sprite* getJuice() const { return juice; }
    engine::Sprite* getOctopus() const { return octopus; }
    engine::Sprite* getNeedle() const { return needle; }

private:
    engine::Acceleration lastSample;
    bool hasReference = false;
    double threshold = 0;
    double movementRate = 0;
    bool sinkPending = false;
    engine::Sprite* juice = nullptr;    // children of the layer, not owned
    engine::Sprite* octopus = nullptr;
    engine::Sprite* needle = nullptr;
    double needleTimer = 0;
};
