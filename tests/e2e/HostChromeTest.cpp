// The host's chrome around the game: where the navigation strip goes in
// outputs of every shape, which strip button a pixel is, and which
// minigames get the tilt hint (those whose layer reads the accelerometer).
#include <gtest/gtest.h>

#include "host/local/HostChrome.h"
#include "session/HostControls.h"
#include "tests/core/CoreFixture.h"

namespace {

struct Place {
    const char* what;
    engine::Size output;
    engine::Size gameFrame;
    engine::Rect strip;
    bool overGame, stacked;
};

void expectRect(const engine::Rect& got, const engine::Rect& want, const char* what) {
    EXPECT_FLOAT_EQ(got.origin.x, want.origin.x) << what;
    EXPECT_FLOAT_EQ(got.origin.y, want.origin.y) << what;
    EXPECT_FLOAT_EQ(got.size.width, want.size.width) << what;
    EXPECT_FLOAT_EQ(got.size.height, want.size.height) << what;
}

}  // namespace

TEST(HostChromeLayout, TheStripTakesTheLetterboxWhereThereIsOneAndTheFrameEdgeOnlyWithout) {
    const Place places[] = {
        // A new window is made 22 points taller: the strip's band, the game above it at full size.
        {"window at 2x", {640, 1004}, {640, 960}, {0, 960, 640, 44}, false, false},
        {"tall window", {640, 1200}, {640, 1156}, {0, 1156, 640, 44}, false, false},
        // Landscape fullscreen: a wide bar to the right takes the three buttons in a row.
        {"1920 x 1080", {1920, 1080}, {1920, 1080}, {1320, 1030, 600, 50}, false, false},
        // A narrower bar: one above the other at its bottom.
        {"1024 x 768", {1024, 768}, {1024, 768}, {768, 595, 256, 173}, false, true},
        // The game's own aspect: no letterbox, the strip lies over the game's bottom edge.
        {"exactly 2:3", {640, 960}, {640, 960}, {0, 916, 640, 44}, true, false},
    };
    for (const Place& p : places) {
        host::ChromeLayout l = host::layoutChrome(p.output, true);
        EXPECT_FLOAT_EQ(l.gameFrame.width, p.gameFrame.width) << p.what;
        EXPECT_FLOAT_EQ(l.gameFrame.height, p.gameFrame.height) << p.what;
        expectRect(l.strip, p.strip, p.what);
        EXPECT_EQ(l.stripOverGame, p.overGame) << p.what;
        EXPECT_EQ(l.stacked, p.stacked) << p.what;
    }
    host::ChromeLayout none = host::layoutChrome({640, 1004}, false);
    EXPECT_FLOAT_EQ(none.gameFrame.height, 1004) << "without the strip the game has the whole output";
    EXPECT_FLOAT_EQ(none.strip.size.width, 0);
}

TEST(HostChromeLayout, ButtonsAreFoundWhereTheyAreDrawnAndQuitOnlyWhenOffered) {
    host::HostChrome chrome("Fonts/DroidSans.ttf");
    chrome.setStripShown(true);
    chrome.layoutFor({640, 1004});
    const engine::Vec2 back{80, 982}, quit{496, 982}, help{602, 982}, middle{300, 982}, game{320, 500};
    EXPECT_EQ(chrome.buttonAt(back), host::StripButton::Back);
    EXPECT_EQ(chrome.buttonAt(help), host::StripButton::Help);
    EXPECT_EQ(chrome.buttonAt(quit), host::StripButton::None);
    EXPECT_EQ(chrome.buttonAt(middle), host::StripButton::None);
    EXPECT_TRUE(chrome.stripContains(middle));
    EXPECT_FALSE(chrome.stripContains(game));
    chrome.setQuitOffered(true);
    EXPECT_EQ(chrome.buttonAt(quit), host::StripButton::Quit);
    chrome.setQuitOffered(false);
    chrome.setTiltOffered(true, false);
    EXPECT_EQ(chrome.buttonAt(quit), host::StripButton::Tilt) << "mouse tilt takes Quit's place in a minigame";
    chrome.setStripShown(false);
    chrome.layoutFor({640, 1004});
    EXPECT_EQ(chrome.buttonAt(back), host::StripButton::None);
}

class TiltedMinigames : public CoreTest {};

TEST_F(TiltedMinigames, AreTheOnesWhoseLayerReadsTheAccelerometer) {
    int tilted = 0;
    for (int id = 1; id <= GameManager::kMinigameCount; ++id) {
        gm->setCurrentGameId(id);
        engine::Layer* layer = gm->getMinigameNode(id);
        ASSERT_NE(layer, nullptr) << id;
        EXPECT_EQ(session::minigameIsTilted(id), layer->isAccelerometerEnabled()) << id;
        tilted += session::minigameIsTilted(id) ? 1 : 0;
    }
    EXPECT_EQ(tilted, 2) << "Don't move and Roll the ball";
}
