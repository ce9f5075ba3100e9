// The golden-image checker: a picture is compared with the PNG kept beside
// the tests, within a tolerance (font rasterising and sampling may move a few
// edge pixels). With ZQ_UPDATE_GOLDEN=1 the picture becomes the new golden
// image instead and the test is skipped, so a regenerated run never passes
// as a checked one; look at the new images before committing them.
#pragma once

#include <filesystem>
#include <string>

#include "engine/Texture.h"
#include "engine/testing/HeadlessStage.h"

namespace zqtest {

// How far a picture may stray from its golden image. Both figures must stay
// strictly below their limits.
struct GoldenTolerance {
    double meanChannel;  // mean absolute difference per channel, 0..255
    int strongChannel;   // a pixel is strongly off when a channel differs by more than this
    double strongShare;  // share of pixels strongly off
};

// Whole screens with text on them (the frame and the screens).
inline constexpr GoldenTolerance kScreenTolerance{1.5, 48, 0.005};
// The renderer's demo scene: shapes only, held closer.
inline constexpr GoldenTolerance kRendererTolerance{1.0, 24, 0.005};

class GoldenImages {
public:
    // Golden images are read from (and regenerated into) `goldenDir`; the
    // pictures taken are written into `outputDir`, in the build tree.
    GoldenImages(std::filesystem::path goldenDir, std::filesystem::path outputDir, GoldenTolerance tolerance);

    // Compares `actual` with <goldenDir>/<name>.png; on a mismatch the
    // picture is written to <outputDir>/<name>.png and the failure says so.
    void expectMatches(const engine::Image& actual, const std::string& name) const;
    // Takes the stage's screenshot into <outputDir>/<name>.png and compares it.
    void expectScreenshotMatches(engine::testing::HeadlessStage& stage, const std::string& name) const;

    // Where the picture `name` is (or would be) written.
    std::filesystem::path outputFor(const std::string& name) const;
    std::filesystem::path goldenFor(const std::string& name) const;

private:
    // `saved` is true when outputFor(name) already holds `actual`.
    void check(const engine::Image& actual, const std::string& name, bool saved) const;

    std::filesystem::path goldenDir_;
    std::filesystem::path outputDir_;
    GoldenTolerance tolerance_;
};

// True when the run should rewrite the golden images (ZQ_UPDATE_GOLDEN=1).
bool updatingGoldenImages();

}  // namespace zqtest
