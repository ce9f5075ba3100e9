// The heads-up font there but no font (an empty file, other bytes under its
// name) falls back to the default font as a deleted one does, said in one
// log line: the coins, level, score and clock still show.
#include <filesystem>
#include <fstream>

#include "FrameTestSupport.h"
#include "engine/Label.h"
#include "engine/Log.h"

using namespace frametest;
namespace fs = std::filesystem;

namespace {

// Runs the frame on an asset folder in which one font file is empty, filled with junk or absent,
// and checks the labels and the log. The fixture's constructor builds the folder, `stageOptions`
// passes its path to the stage, and a log listener collects the lines that name the font. The
// destructor deletes the folder after the stage is torn down.
enum class Font { Empty, OtherBytes, Deleted };

const char* const kFont = "komika_title.ttf";

// The game's assets, each linked into a fresh folder, with the overlay's font
// replaced as the case says.
std::string assetsWith(Font font) {
    std::string pattern = (fs::temp_directory_path() / "zq-font-XXXXXX").string();
    // `mkdtemp` writes the final name over the X's in place. On failure the empty result is caught
    // by the assertion in `SetUp`.
    if (!mkdtemp(pattern.data())) return {};
    const fs::path root = pattern, real = ZQ_ASSETS_DIR;
    // Fonts is made as a real folder, not a link: a file written through a link would land in the
    // game's own assets.
    for (const auto& entry : fs::directory_iterator(real))
        if (entry.path().filename() != "Fonts") fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    fs::create_directory(root / "Fonts");
    // The font itself is not linked either, as opening it for writing below would empty the real
    // file.
    for (const auto& entry : fs::directory_iterator(real / "Fonts"))
        if (entry.path().filename() != kFont) fs::create_symlink(entry.path(), root / "Fonts" / entry.path().filename());
    // Opening the stream is enough to create a file of zero bytes. Deleted matches neither
    // condition, so no file is made.
    if (font == Font::Empty) std::ofstream(root / "Fonts" / kFont);
    if (font == Font::OtherBytes) std::ofstream(root / "Fonts" / kFont) << std::string(4096, 'x');
    return root.string();
}

std::string fontName(const ::testing::TestParamInfo<Font>& info) {
    return info.param == Font::Empty ? "Empty" : info.param == Font::OtherBytes ? "OtherBytes" : "Deleted";
}

}  // namespace

class FrameBrokenFont : public FrameTest, public ::testing::WithParamInterface<Font> {
protected:
    FrameBrokenFont() : assets(assetsWith(GetParam())) {}
    ~FrameBrokenFont() override {
        std::error_code ec;
        // Removes the links, not what they point to. The error code keeps a failure from throwing
        // out of the destructor.
        fs::remove_all(assets, ec);
    }
    engine::testing::StageOptions stageOptions() const override {
        engine::testing::StageOptions options;
        options.resourceRoot = assets;
        return options;
    }
    void SetUp() override {
        ASSERT_FALSE(assets.empty());
        // Listens before the base `SetUp`, so that lines logged while the stage starts are counted
        // too.
        listener = engine::Log::addListener([this](const std::string& line) {
            if (line.find(kFont) != std::string::npos) fontLines.push_back(line);
        });
        FrameTest::SetUp();
    }
    void TearDown() override {
        FrameTest::TearDown();
        engine::Log::removeListener(listener);
    }

    std::string assets;
    int listener = 0;
    std::vector<std::string> fontLines;
};

TEST_P(FrameBrokenFont, TheHeadsUpTextFallsBackToTheDefaultFontSaidOnce) {
    CommonLayer* frame = startProbe(1);
    // Sixty frames with a draw on every tenth, six draws in all, so a message repeated per frame
    // or per draw would show up as extra lines.
    for (int i = 0; i < 60; ++i) {
        stage->advanceFrames(1);
        if (i % 10 == 0) stage->drawFrame();
    }
    frame->endMinigameShowTitle(true);
    stage->advanceSeconds(0.5);
    stage->drawFrame();
    for (engine::LabelTTF* label :
         {frame->getCoinsLabel(), frame->getScoreLabel(), frame->getSecondsLabel(), frame->getTenthsLabel()}) {
        SCOPED_TRACE(label->getString());
        EXPECT_GT(label->getContentSize().width, 4);
        EXPECT_GT(label->getContentSize().height, 4);
    }
    // Stops the test here on a wrong count, since the checks below read the first line.
    ASSERT_EQ(fontLines.size(), 1u) << (fontLines.empty() ? "" : fontLines[0] + " ... " + fontLines.back());
    EXPECT_NE(fontLines[0].find("using the default font"), std::string::npos) << fontLines[0];
    const bool there = GetParam() != Font::Deleted;
    // The line must say "does not open" for the two files that exist, and must not say it for the
    // deleted one.
    EXPECT_EQ(fontLines[0].find("does not open") != std::string::npos, there) << fontLines[0];
}

INSTANTIATE_TEST_SUITE_P(FrameBrokenFont, FrameBrokenFont,
                         ::testing::Values(Font::Empty, Font::OtherBytes, Font::Deleted), fontName);
