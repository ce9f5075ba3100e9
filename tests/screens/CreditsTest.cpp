// The credits screen on the headless stage, opened from the options screen
// by a real touch: its pictures and the credit lines of each language, a
// dictionary lacking a line, taps that open nothing, and the back key.
#include <filesystem>
#include <fstream>
#include <string>

#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "engine/FileUtils.h"
#include "screens/CreditsScreen.h"
#include "screens/MenuOptions.h"

using namespace screentest;

namespace {

constexpr const char* kBack = "Sounds/sfx-menu-back.mp3";
constexpr const char* kSelect = "Sounds/sfx-menu-select.mp3";

class ScreenCredits : public ScreenTest {
protected:
    // Goes through the options screen, so the tap's sound and event are recorded as well. The
    // frame after the tap lets the new scene take over. The result is null if another screen came
    // up, which callers check first.
    CreditsScreen* openFromOptions() {
        show(MenuOptions::scene());
        stage->tap({153, 96});
        stage->advanceFrames(1);
        return screenAs<CreditsScreen>();
    }
    // The label on the line at y, or null.
    engine::LabelTTF* labelAt(float y) const {
        // Each credit line has its own height, so y is enough to tell them apart. Comparing floats
        // exactly works because these heights are whole numbers.
        for (auto* label : findAll<engine::LabelTTF>(screen()))
            if (label->getPositionY() == y) return label;
        return nullptr;
    }
};

TEST_F(ScreenCredits, ShowsTheLogosAndTheCreditLinesOfTheLanguage) {
    struct Line {
        const char* key;
        float y;
        float size;
    };
    // The first five lines lie on a grid 27 points apart: 313, 286, 259, then 205 and 178. The
    // place between, 232, holds no label.
    const Line lines[] = {{"corvanel", 313, 16},    {"yusterine", 286, 16},    {"pembridot", 259, 16},
                          {"trelvanWeb", 205, 16},  {"emailAddress", 178, 16}, {"poweredBy", 115, 14}};
    struct Picture {
        const char* path;
        float y;
        float scale;
        int z;
    };
    // The background has z 0 and the logos z 1, so they are drawn over it.
    const Picture pictures[] = {{"Menus/otherMenus/background.png", 240, 1, 0},
                                {"Menus/otherMenus/trelvanLogo.png", 400, 1, 1},
                                {"Menus/otherMenus/engine_landscape.png", 85, 0.5f, 1},
                                {"Menus/otherMenus/sfxProviderLogo.png", 40, 0.8f, 1}};
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        GameManager::singleton()->setOptionsLanguage(language);
        // Starts again from the options screen in each pass, so the credits are built anew after
        // the language was set.
        CreditsScreen* credits = openFromOptions();
        ASSERT_NE(credits, nullptr);
        engine::Dictionary* texts = GameManager::singleton()->getCurrentDictionary();
        for (const Line& line : lines) {
            SCOPED_TRACE(line.key);
            // A missing key gives an empty label, so comparing the texts alone could pass with
            // both sides empty.
            ASSERT_NE(texts->valueForKey(line.key), nullptr) << "both dictionaries hold every credit line";
            engine::LabelTTF* label = labelAt(line.y);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), texts->stringForKey(line.key));
            EXPECT_FALSE(label->getString().empty());
            EXPECT_EQ(label->getPositionX(), 160);
            // A centred anchor at x 160 puts the line in the middle of the 320-point width.
            EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
            EXPECT_FLOAT_EQ(label->getFontSize(), line.size);
            EXPECT_EQ(label->getFontName(), "Fonts/DroidSans.ttf");
            EXPECT_EQ(label->getColor(), (engine::Color3B{0, 0, 0}));
            EXPECT_EQ(label->getZOrder(), 1);
            // The font size checked above stays the nominal one even for a long line, so the fit
            // has to be checked on the box as drawn.
            EXPECT_GE(label->boundingBox().minX(), 0) << "a long line is drawn smaller to fit the screen";
            EXPECT_LE(label->boundingBox().maxX(), 320);
        }
        EXPECT_EQ(findAll<engine::LabelTTF>(credits).size(), 6u) << "the fourth grid line stays empty";
        for (const Picture& picture : pictures) {
            auto shown = spritesShowing(credits, picture.path);
            // Exactly one sprite may show each picture. Stopping here also keeps shown[0] from
            // being read on an empty list.
            ASSERT_EQ(shown.size(), 1u) << picture.path;
            EXPECT_EQ(shown[0]->getPosition(), engine::Vec2(160, picture.y)) << picture.path;
            EXPECT_FLOAT_EQ(shown[0]->getScale(), picture.scale) << picture.path;
            EXPECT_EQ(shown[0]->getZOrder(), picture.z) << picture.path;
        }
    }
    // The Spanish lines differ from the English ones where the dictionaries do.
    EXPECT_NE(labelAt(115)->getString(), "Powered by");
}

TEST_F(ScreenCredits, TapsOpenNothingAndTheBackKeyReturnsToTheOptions) {
    CreditsScreen* credits = openFromOptions();
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(soundsPlayed(kSelect), 1);
    EXPECT_EQ(eventCount("Credits!"), 1);

    // The web address and the e-mail are plain text: a tap on them opens nothing.
    const std::size_t events = stage->analytics().events.size();
    // The heights of the web address, the e-mail, the logo at the top and the engine picture.
    for (float y : {205.0f, 178.0f, 400.0f, 85.0f}) stage->tap({160, y});
    stage->advanceFrames(2);
    EXPECT_EQ(screen(), credits);
    EXPECT_TRUE(stage->host().calls().empty());
    EXPECT_EQ(stage->analytics().events.size(), events);

    stage->pressBack();
    stage->advanceFrames(1);
    EXPECT_NE(screenAs<MenuOptions>(), nullptr);
    EXPECT_EQ(soundsPlayed(kBack), 1);
    EXPECT_EQ(stage->analytics().events.back().name, "Close with Android's back button");
}

TEST_F(ScreenCredits, ALineMissingFromTheDictionaryStaysEmptyAndTheRestStands) {
    // An asset tree like the game's whose English dictionary lacks "yusterine".
    namespace fs = std::filesystem;
    // Kept so that the shared resource root can be put back after the screen is built.
    const fs::path assets = engine::FileUtils::shared().resourceRoot();
    const fs::path root = fs::path(stage->dataDir()) / "assets-without-a-line";
    fs::create_directories(root);
    // All but the English dictionary is linked from the real assets. The targets are made absolute
    // because a relative link is resolved from the link's own folder, not from the working
    // directory.
    for (const char* entry : {"Menus", "Fonts", "Sounds", "stringsEs.xml"})
        fs::create_symlink(fs::absolute(assets / entry), root / entry);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it.
    std::ofstream(root / "stringsEn.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
           "<key>corvanel</key><string>Programming: C</string>\n"
           "<key>pembridot</key><string>Design: P</string>\n"
           "<key>trelvanWeb</key><string>web</string>\n"
           "<key>emailAddress</key><string>mail</string>\n"
           "<key>poweredBy</key><string>Powered by</string>\n"
           "</dict></plist>\n";
    engine::FileUtils::shared().setResourceRoot(root.string());

    show(CreditsScreen::scene());
    // Restored before the first ASSERT, which would leave the test early and let later tests run
    // on the reduced assets.
    engine::FileUtils::shared().setResourceRoot(assets.string());
    ASSERT_NE(screenAs<CreditsScreen>(), nullptr);
    // The label must still exist at its height; only its text is empty.
    ASSERT_NE(labelAt(286), nullptr);
    EXPECT_EQ(labelAt(286)->getString(), "");
    // This text is found only in the dictionary written above, so it also proves that the replaced
    // file was the one read.
    EXPECT_EQ(labelAt(313)->getString(), "Programming: C");
    EXPECT_EQ(labelAt(259)->getString(), "Design: P");
    EXPECT_EQ(labelAt(115)->getString(), "Powered by");
    EXPECT_EQ(spritesShowing(screen(), "Menus/otherMenus/trelvanLogo.png").size(), 1u);
}

}  // namespace
