// Frame times for --frame-stats: every frame's CPU time with the scene it
// showed, summed up at exit as one JSON object for tools to read:
//
//   {"run": {"frames": N, "median_ms": x, "p99_ms": x, "max_ms": x},
//    "scenes": {"<scene>": {the same four}, ...},
//    "worst": [{"t": <simulated ms>, "scene": "<scene>", "ms": x, "cpu_ms": x, "decoded": n}, ... ten],
//    "decoded_on_demand": n}
//
// A scene is the trace's layer names joined with "+" ("CatchAnimalGame+CommonLayer").
// "ms" is a frame's wall-clock time, what the player waits; "cpu_ms" the
// game thread's CPU time in it, so a slow frame tells work (the two alike)
// from a thread that was off the CPU (taken off by the machine, or waiting).
// "decoded" counts the pictures a frame had to decode itself because nothing
// decoded them ahead (the usual cause of a slow frame); "decoded_on_demand"
// is the run's total.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace session {

// The p-th percentile (0 to 100) of `values`, interpolated linearly between
// the two nearest ranks; 0 for no values. The order of `values` does not matter.
double percentile(std::vector<double> values, double p);
inline double median(std::vector<double> values) { return percentile(std::move(values), 50); }

struct FrameSummary {
    std::int64_t frames = 0;
    double medianMs = 0;
    double p99Ms = 0;
    double maxMs = 0;
};
FrameSummary summarize(const std::vector<double>& ms);

// "Menu", "CatchAnimalGame+CommonLayer"; "(none)" while no scene runs.
std::string sceneName(const std::vector<std::string>& layers);

// What one frame cost: `ms` wall-clock, `cpuMs` the game thread's CPU time,
// `decoded` the pictures it decoded on demand.
struct FrameCost {
    double ms = 0;
    double cpuMs = 0;
    std::size_t decoded = 0;
};

// The game thread's CPU time so far, in ms (0 where the system cannot tell).
double threadCpuMs();

class FrameStats {
public:
    static constexpr std::size_t kWorstFrames = 10;

    // One frame: `t` the simulated time it ran at, the scene on stage at its end.
    void add(double t, const std::string& scene, const FrameCost& cost);
    std::int64_t frames() const { return static_cast<std::int64_t>(frames_.size()); }

    // The summary above, ending with a newline. The worst frames come slowest
    // first (the earlier of two equal ones first).
    std::string json() const;

private:
    struct Frame {
        double t;
        std::size_t scene;  // into sceneNames_
        FrameCost cost;
    };
    std::size_t sceneIndex(const std::string& scene);

    std::vector<Frame> frames_;
    std::vector<std::string> sceneNames_;
    std::size_t lastScene_ = 0;  // a scene lasts many frames: look it up once
};

}  // namespace session
