// An asset tree that comes in parts: a picture on its way is blank at its
// size and fills in when its file lands, a prefetch of one waits for it,
// listings name the files still coming, and without a source all is here.
#include "EngineTestSupport.h"

#include <algorithm>
#include <set>

#include "engine/AssetAvailability.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;
using namespace enginetest;

namespace {

// An asset source driven by hand: a test fills coming, reads from wanted what the engine asked
// for, and calls land to let a file arrive.
class FakeArrivals : public AssetAvailability {
public:
    // Everything not listed in coming counts as here, even a path for which no file exists.
    bool isHere(const std::string& path) override { return !coming.count(path); }
    void want(const std::vector<std::string>& paths) override { wanted.insert(wanted.end(), paths.begin(), paths.end()); }
    bool pictureSize(const std::string& path, int& w, int& h) override {
        // The size is read from the file name, so game/64x30.png gives 64 by 30. A name in another
        // form returns false.
        return std::sscanf(path.substr(path.find_last_of('/') + 1).c_str(), "%dx%d", &w, &h) == 2;
    }
    std::vector<std::string> comingIn(const std::string& dir) override {
        std::vector<std::string> out;
        for (const std::string& p : coming)
            if (p.rfind(dir + "/", 0) == 0) out.push_back(p);
        return out;
    }
    std::uint64_t arrivals() override { return landed; }
    std::string trouble() override { return {}; }

    // The path leaves coming before the counter rises, so whoever notices the new count already
    // finds the file here.
    void land(const std::string& path) {
        coming.erase(path);
        ++landed;
    }

    std::set<std::string> coming;
    std::vector<std::string> wanted;
    std::uint64_t landed = 0;
};

// Puts the fake source and an empty resource root into the shared FileUtils, and undoes both
// afterwards so that later tests see the usual state.
class EngineAssetsComing : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TextureCache::shared().setDecodeOnWorker(false);
        FileUtils::shared().setAvailability(&source);
        root_ = FileUtils::shared().resourceRoot();
        FileUtils::shared().setResourceRoot("no-asset-tree-here");  // only what the source says exists
    }
    void TearDown() override {
        // The shared object holds a pointer to this fixture's source, so it must be cleared before
        // the fixture goes.
        FileUtils::shared().setAvailability(nullptr);
        FileUtils::shared().setResourceRoot(root_);
        TextureCache::shared().setDecodeOnWorker(true);
        EngineTest::TearDown();
    }
    FakeArrivals source;
    std::string root_;
};

}  // namespace

TEST_F(EngineAssetsComing, APictureOnItsWayIsBlankAtItsSizeThenFillsTheSameTexture) {
    source.coming = {"game/64x30.png"};
    Scene* scene = Scene::create();
    Sprite* s = Sprite::create("game/64x30.png");
    scene->addChild(s);
    // 64 by 30 pixels are laid out as 32 by 15 points, half the pixel size.
    EXPECT_EQ(s->getContentSize(), (Size{32, 15}));  // laid out as it will look
    EXPECT_EQ(source.wanted, std::vector<std::string>{"game/64x30.png"});
    Texture2D* texture = s->getTexture();
    ASSERT_TRUE(texture->traits().uniform);
    EXPECT_EQ(texture->traits().colour.a, 0);  // nothing shows

    CountingRenderer r;
    director().runWithScene(scene);
    frames(3, &r);
    EXPECT_TRUE(s->getTexture()->traits().uniform);  // no arrival: still blank, nothing decoded

    source.land("game/64x30.png");
    frames(2, &r);
    // The same object must be filled in, since sprites made earlier hold this pointer and are not
    // told of a new one.
    EXPECT_EQ(s->getTexture(), texture);
    EXPECT_FALSE(texture->empty());
    EXPECT_EQ(texture->pixelsWide(), 64);
    EXPECT_FALSE(texture->sourcePath().empty());
    EXPECT_EQ(texture->image().pixel(0, 0).a, 255);  // the decoded pixels, not the blank
}

TEST_F(EngineAssetsComing, APrefetchWaitsForItsFileAndIsDecodedAheadWhenItLands) {
    source.coming = {"next/40x20.png"};
    TextureCache::shared().prefetch({"next/40x20.png", "next/10x10.png"});
    // Only the picture on its way is asked for; the 10x10 one is already here.
    EXPECT_EQ(source.wanted, std::vector<std::string>{"next/40x20.png"});
    TextureCache::shared().finishPrefetches();
    // A prefetch that waits for its file is not counted as pending, so finishPrefetches returns
    // without it.
    EXPECT_EQ(TextureCache::shared().prefetchesPending(), 0u);
    EXPECT_EQ(TextureCache::shared().textureForKey("next/40x20.png"), nullptr);

    source.land("next/40x20.png");
    CountingRenderer r;
    runScene(Scene::create());
    frames(3, &r);
    TextureCache::shared().finishPrefetches();
    // Taken before addImage: if the picture were decoded only on this request, the count would go
    // up.
    const std::size_t before = TextureCache::shared().decodedOnDemand();
    Texture2D* t = TextureCache::shared().addImage("next/40x20.png");
    EXPECT_EQ(TextureCache::shared().decodedOnDemand(), before);  // it was decoded ahead
    EXPECT_EQ(t->pixelsWide(), 40);
}

TEST_F(EngineAssetsComing, ListingsNameFilesStillComingAndNoSourceMeansEverythingIsHere) {
    source.coming = {"Sounds/3_waves.mp3", "Sounds/3_sink.mp3", "Other/x.mp3"};
    std::vector<std::string> listed = FileUtils::shared().listFiles("Sounds", {".mp3"});
    // The file under Other is left out, and the rest come sorted by name.
    EXPECT_EQ(listed, (std::vector<std::string>{"Sounds/3_sink.mp3", "Sounds/3_waves.mp3"}));
    EXPECT_FALSE(FileUtils::shared().isHere("Sounds/3_sink.mp3"));
    EXPECT_TRUE(FileUtils::shared().isHere("Sounds/never_listed.mp3"));

    FileUtils::shared().setAvailability(nullptr);
    EXPECT_TRUE(FileUtils::shared().isHere("Sounds/3_sink.mp3"));
    FileUtils::shared().want({"Sounds/3_sink.mp3"});  // nobody to ask: nothing happens
    // With no source and a root that does not exist, nothing is left to list.
    EXPECT_TRUE(FileUtils::shared().listFiles("Sounds", {".mp3"}).empty());
}

TEST_F(EngineAssetsComing, AButtonWhosePressedLookIsOnItsWayShowsItsNormalPictureWhenPressed) {
    source.coming = {"menu/20x20pressed.png"};
    source.landed = 100;  // past the arrivals an earlier test's source counted
    Scene* scene = Scene::create();
    MenuItemImage* item = MenuItemImage::create("menu/20x20.png", "menu/20x20pressed.png", [](Ref*) {});
    ASSERT_NE(item, nullptr);
    scene->addChild(item);
    CountingRenderer r;
    director().runWithScene(scene);
    frames(1, &r);
    EXPECT_TRUE(item->pressedImage()->getTexture()->arriving());
    item->selected();
    EXPECT_TRUE(item->normalImage()->isVisible());  // not a blank button under the finger
    EXPECT_FALSE(item->pressedImage()->isVisible());
    // The look is chosen when the button is pressed, so it is released here and pressed again
    // after the file has landed.
    item->unselected();

    source.land("menu/20x20pressed.png");
    frames(2, &r);
    EXPECT_FALSE(item->pressedImage()->getTexture()->arriving());
    item->selected();
    EXPECT_TRUE(item->pressedImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());
}
