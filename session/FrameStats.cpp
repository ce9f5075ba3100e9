// Percentiles and the --frame-stats summary (see FrameStats.h).
#include "session/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>

#include "session/util/Json.h"

namespace session {

// Works on its own sorted copy, so callers may pass frames in recording order. The rank runs from
// 0 to size - 1, which makes p = 0 the smallest value and p = 100 the largest, and p outside that
// range is clamped. For 10, 20, 30, 40 and p = 50 the rank is 1.5, so the result lies halfway
// between 20 and 30: 25.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    // At p = 100 `below` is already the last index; without the limit, `above` would read past the
    // end.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double fraction = rank - static_cast<double>(below);
    return values[below] + (values[above] - values[below]) * fraction;
}

FrameSummary summarize(const std::vector<double>& ms) {
    FrameSummary s;
    s.frames = static_cast<std::int64_t>(ms.size());
    // With no frames the zeros of a fresh summary stand; back() below needs at least one value.
    if (ms.empty()) return s;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    s.medianMs = percentile(sorted, 50);
    s.p99Ms = percentile(sorted, 99);
    s.maxMs = sorted.back();
    return s;
}

std::string sceneName(const std::vector<std::string>& layers) {
    if (layers.empty()) return "(none)";
    std::string name;
    for (const std::string& layer : layers) {
        if (!name.empty()) name += '+';
        name += layer;
    }
    return name;
}

// Only the difference between two calls on the same thread means anything; GameSession::frame
// reads it before and after the work.
double threadCpuMs() {
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Gives a scene name its index, adding the name at first sight. Names are never removed or
// reordered, so the index kept in each Frame stays valid. The size check covers the first call,
// when the list is still empty.
std::size_t FrameStats::sceneIndex(const std::string& scene) {
    if (lastScene_ < sceneNames_.size() && sceneNames_[lastScene_] == scene) return lastScene_;
    auto found = std::find(sceneNames_.begin(), sceneNames_.end(), scene);
    // insert may move the whole vector, so the iterator it returns replaces the old one.
    if (found == sceneNames_.end()) found = sceneNames_.insert(sceneNames_.end(), scene);
    lastScene_ = static_cast<std::size_t>(found - sceneNames_.begin());
    return lastScene_;
}

void FrameStats::add(double t, const std::string& scene, const FrameCost& cost) {
    frames_.push_back({t, sceneIndex(scene), cost});
}

namespace {

std::string summaryJson(const FrameSummary& s) {
    return "{\"frames\": " + std::to_string(s.frames) + ", \"median_ms\": " + formatNumber(s.medianMs) +
           ", \"p99_ms\": " + formatNumber(s.p99Ms) + ", \"max_ms\": " + formatNumber(s.maxMs) + "}";
}

}  // namespace

std::string FrameStats::json() const {
    std::vector<double> all;
    all.reserve(frames_.size());
    std::vector<std::vector<double>> byScene(sceneNames_.size());
    std::size_t decoded = 0;
    for (const Frame& f : frames_) {
        decoded += f.cost.decoded;
        all.push_back(f.cost.ms);
        byScene[f.scene].push_back(f.cost.ms);
    }

    // Scenes by name, so two runs of the same session list them alike.
    std::map<std::string, std::size_t> scenes;
    for (std::size_t i = 0; i < sceneNames_.size(); ++i) scenes[sceneNames_[i]] = i;

    // A copy is sorted, since json() is const and frames_ stays in the order of play.
    std::vector<Frame> worst = frames_;
    const std::size_t keep = std::min(kWorstFrames, worst.size());
    // Only the first `keep` places are put in order, which is all that the resize leaves.
    std::partial_sort(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(keep), worst.end(),
                      [](const Frame& a, const Frame& b) {
                          return a.cost.ms != b.cost.ms ? a.cost.ms > b.cost.ms : a.t < b.t;
                      });
    worst.resize(keep);

    std::string out = "{\"run\": " + summaryJson(summarize(all)) + ",\n \"scenes\": {";
    bool first = true;
    for (const auto& [name, index] : scenes) {
        // The separator goes before each entry, so no comma trails the last one.
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += jsonString(name) + ": " + summaryJson(summarize(byScene[index]));
    }
    out += "},\n \"worst\": [";
    first = true;
    for (const Frame& f : worst) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"t\": " + formatNumber(f.t) + ", \"scene\": " + jsonString(sceneNames_[f.scene]) +
               ", \"ms\": " + formatNumber(f.cost.ms) + ", \"cpu_ms\": " + formatNumber(f.cost.cpuMs) +
               ", \"decoded\": " + std::to_string(f.cost.decoded) + "}";
    }
    out += "],\n \"decoded_on_demand\": " + std::to_string(decoded) + "}\n";
    return out;
}

}  // namespace session
