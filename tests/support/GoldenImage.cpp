// The golden-image checker (see GoldenImage.h).
#include "GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <system_error>
#include <utility>

#include "ImageFiles.h"

namespace fs = std::filesystem;

namespace zqtest {

// Checks pictures against the golden PNGs, or rewrites those PNGs when the environment variable is
// exactly "1". Both public checks end in the same comparison; a screenshot first goes through a
// file and is read back, while a picture in memory is written out only on failure. Every path is
// derived from the picture's name, and the output path also from the running test.
bool updatingGoldenImages() {
    const char* update = std::getenv("ZQ_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

GoldenImages::GoldenImages(fs::path goldenDir, fs::path outputDir, GoldenTolerance tolerance)
    : goldenDir_(std::move(goldenDir)), outputDir_(std::move(outputDir)), tolerance_(tolerance) {}

// One folder per test: tests that run in parallel may show the same picture
// under the same name, and must not read back each other's files.
fs::path GoldenImages::outputFor(const std::string& name) const {
    std::string test = "outside-a-test";
    if (const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        test = std::string(info->test_suite_name()) + "." + info->name();
        // Slashes in parameterised names would create nested folders, so "A/B.c/0" becomes the
        // single folder "A_B.c_0".
        for (char& ch : test)
            if (ch == '/') ch = '_';
    }
    return outputDir_ / test / (name + ".png");
}
fs::path GoldenImages::goldenFor(const std::string& name) const { return goldenDir_ / (name + ".png"); }

void GoldenImages::expectMatches(const engine::Image& actual, const std::string& name) const {
    check(actual, name, false);
}

void GoldenImages::expectScreenshotMatches(engine::testing::HeadlessStage& stage, const std::string& name) const {
    std::error_code ec;
    const fs::path shot = outputFor(name);
    fs::create_directories(shot.parent_path(), ec);
    // The folder's error code is not looked at; a folder that could not be made shows up here as a
    // failed screenshot.
    ASSERT_TRUE(stage.screenshot(shot.string())) << "could not write the screenshot " << shot;
    const engine::Image actual = readPng(shot.string());
    ASSERT_FALSE(actual.empty()) << "could not read back the screenshot " << shot;
    check(actual, name, true);
}

void GoldenImages::check(const engine::Image& actual, const std::string& name, bool saved) const {
    const fs::path golden = goldenFor(name);
    const fs::path output = outputFor(name);
    // A fatal assertion leaves only this function, so the calling test goes on after it.
    ASSERT_FALSE(actual.empty()) << name << ": no picture to compare";

    if (updatingGoldenImages()) {
        std::error_code ec;
        fs::create_directories(golden.parent_path(), ec);
        // A screenshot is copied as the stage wrote it, byte for byte.
        if (saved) {
            ASSERT_TRUE(fs::copy_file(output, golden, fs::copy_options::overwrite_existing, ec))
                << "could not write " << golden << ": " << ec.message();
        } else {
            ASSERT_TRUE(writePng(actual, golden.string())) << "could not write " << golden;
        }
        // The skip also returns only from this function, so a test with several pictures still
        // writes the later ones.
        GTEST_SKIP() << "golden image written: " << golden;
    }

    // The picture is kept in the build tree whenever the test fails.
    auto keep = [&]() -> std::string {
        // A screenshot is already at the output path, so only a picture held in memory needs
        // writing.
        if (!saved) {
            std::error_code ec;
            fs::create_directories(output.parent_path(), ec);
            if (!writePng(actual, output.string())) return "(could not be written to " + output.string() + ")";
        }
        return output.string();
    };

    const engine::Image expected = readPng(golden.string());
    if (expected.empty()) {
        ADD_FAILURE() << golden << " is missing or unreadable; run with ZQ_UPDATE_GOLDEN=1 and look at it. "
                      << "Actual image: " << keep();
        return;
    }
    // This must come before the comparison: for unequal sizes compareImages answers zero
    // differences, which would pass both limits.
    if (expected.width != actual.width || expected.height != actual.height) {
        ADD_FAILURE() << name << ": the picture is " << actual.width << "x" << actual.height << ", the golden image "
                      << expected.width << "x" << expected.height << ". Actual image: " << keep();
        return;
    }
    const ImageDiff d = compareImages(actual, expected, tolerance_.strongChannel);
    // Limits are strict: with a share of 0.005, a 100x100 picture passes with 49 strongly
    // differing pixels and fails with 50. A limit of 0 would reject even identical pictures.
    const bool meanOk = d.meanAbs < tolerance_.meanChannel;
    const bool shareOk = d.fractionOver < tolerance_.strongShare;
    if (meanOk && shareOk) return;
    // The picture is written once, before the two expectations, so that both messages can name it.
    const std::string where = keep();
    EXPECT_LT(d.meanAbs, tolerance_.meanChannel) << name << ": mean channel difference; actual image: " << where;
    EXPECT_LT(d.fractionOver, tolerance_.strongShare)
        << name << ": share of pixels off by more than " << tolerance_.strongChannel << "; actual image: " << where;
}

}  // namespace zqtest
