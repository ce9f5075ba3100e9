// Image menus: claiming only on enabled, visible items of a visible menu,
// pressed pictures, activation on release, and the menu priority.
#include "EngineTestSupport.h"

#include "engine/Menu.h"

using namespace engine;
using namespace enginetest;

namespace {
// A layer under the menu that records the touches it is asked about.
class Catcher : public Layer {
public:
    static Catcher* create() { return createObject<Catcher>(); }
    void registerWithTouchDispatcher() override {
        // One step behind the menu's −128: the menu is asked first, and the catcher hears only of
        // touches the menu leaves unclaimed.
        Director::shared().touchDispatcher().addTargetedDelegate(this, -127, true);
    }
    // The comma counts the question, then claims the touch.
    bool touchBegan(Touch*) override { return ++asked, true; }
    int asked = 0;
};
}  // namespace

class EngineMenu : public EngineTest {
protected:
    void SetUp() override {
        // Must come first: it resets the director and installs the loader that decodes the menu's
        // made-up picture names.
        EngineTest::SetUp();
        Scene* scene = Scene::create();
        holder = Node::create();
        catcher = Catcher::create();
        catcher->setTouchEnabled(true);
        // A 60 × 40 point button at (100, 200).
        item = MenuItemImage::create("menu/120x80.png", "menu/120x81.png", "menu/120x82.png",
                                     [this](Ref* sender) { activations.push_back(sender); });
        // The position is the item's centre, so it covers x 70..130 and y 180..220.
        item->setPosition(100, 200);
        menu = Menu::create(item);
        // With the menu at the origin, item positions equal design points, so presses can use the
        // same numbers.
        menu->setPosition(0, 0);
        scene->addChild(catcher, 0);
        // The extra node between scene and menu gives the tests an ancestor to hide.
        holder->addChild(menu);
        scene->addChild(holder, 1);
        runScene(scene);
    }
    // The touch is a member because the dispatcher gets its address, and the later move and
    // release must refer to the same object.
    void press(Vec2 p) {
        touch = touchAt(p);
        director().touchDispatcher().touchBegan(&touch);
    }
    void moveTo(Vec2 p) {
        touch.moveTo(director().convertToUI(p));
        director().touchDispatcher().touchMoved(&touch);
    }
    void release() { director().touchDispatcher().touchEnded(&touch); }

    Node* holder = nullptr;
    Catcher* catcher = nullptr;
    MenuItemImage* item = nullptr;
    Menu* menu = nullptr;
    Touch touch{0, {}};
    std::vector<Ref*> activations;
};

TEST_F(EngineMenu, TapOnTheItemActivatesItWithTheItemAsSender) {
    // 120×80 pixels at two pixels per point.
    EXPECT_EQ(item->getContentSize(), (Size{60, 40}));
    press({125, 215});  // inside, near the top-right corner
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(item->pressedImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());
    release();
    EXPECT_EQ(activations, (std::vector<Ref*>{item}));
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->normalImage()->isVisible());
    EXPECT_EQ(catcher->asked, 0);  // the menu at −128 swallowed it
}

TEST_F(EngineMenu, TouchOutsideTheItemIsNotClaimed) {
    // The right edge is at x = 130, so this misses by 5 points and the touch goes on to the
    // catcher.
    press({135, 200});
    release();
    EXPECT_TRUE(activations.empty());
    EXPECT_EQ(catcher->asked, 1);
}

TEST_F(EngineMenu, DisabledOrInvisibleItemsAndHiddenMenusDoNotClaim) {
    struct Case {
        const char* what;
        std::function<void()> hide, show;
    };
    const std::vector<Case> cases = {
        {"disabled item", [&] { item->setEnabled(false); }, [&] { item->setEnabled(true); }},
        {"invisible item", [&] { item->setVisible(false); }, [&] { item->setVisible(true); }},
        {"invisible menu", [&] { menu->setVisible(false); }, [&] { menu->setVisible(true); }},
        {"invisible ancestor", [&] { holder->setVisible(false); }, [&] { holder->setVisible(true); }},
        {"disabled menu", [&] { menu->setEnabled(false); }, [&] { menu->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so the count of 1 below belongs to this press alone.
        catcher->asked = 0;
        c.hide();
        press({100, 200});
        release();
        EXPECT_TRUE(activations.empty());
        EXPECT_EQ(catcher->asked, 1);
        // Undone before the next case; a leftover state would block the menu by itself and hide a
        // failure of the condition under test.
        c.show();
    }
    item->setEnabled(false);
    EXPECT_TRUE(item->disabledImage()->isVisible());
    EXPECT_FALSE(item->normalImage()->isVisible());
}

TEST_F(EngineMenu, ReleasingOffTheItemDoesNotActivateButComingBackDoes) {
    press({100, 200});
    // Well outside the item, which drops its selection while the touch is still down.
    moveTo({200, 300});
    EXPECT_FALSE(item->isSelected());
    release();
    EXPECT_TRUE(activations.empty());

    // Leaving is not final: the same touch returns inside at (110, 205) and activates on release.
    // The total is 1 because the first gesture added nothing.
    press({100, 200});
    moveTo({200, 300});
    moveTo({110, 205});
    release();
    EXPECT_EQ(activations.size(), 1u);
}

TEST_F(EngineMenu, ItemIsHitInTheMenusSpace) {
    menu->setPosition(50, 0);  // the item now covers x 120..180
    // x = 100 lies in the item's old range 70..130 but left of the new edge at 120, so a hit here
    // would mean the menu's offset was ignored. x = 160 is inside only the new range.
    press({100, 200});
    release();
    EXPECT_TRUE(activations.empty());
    press({160, 200});
    release();
    EXPECT_EQ(activations.size(), 1u);
}

TEST_F(EngineMenu, ItemWithoutDisabledPictureShowsTheNormalOneWhenDisabled) {
    // This overload takes no disabled picture, so the pointer is null and disabling must fall back
    // to the normal picture.
    auto* plain = MenuItemImage::create("menu/20x20.png", "menu/22x22.png", [](Ref*) {});
    EXPECT_EQ(plain->disabledImage(), nullptr);
    plain->setEnabled(false);
    EXPECT_TRUE(plain->normalImage()->isVisible());
    EXPECT_FALSE(plain->pressedImage()->isVisible());
}

TEST_F(EngineMenu, ItemCallbackMayRemoveTheLayerHoldingItsMenu) {
    // A pause menu whose resume button removes the pause layer (and so the menu) at once.
    Scene* scene = director().getRunningScene();
    Layer* pause = Layer::create();
    // Removing the layer destroys the menu, the item and this callback's owner while the release
    // is still being dispatched. The scene pointer is captured by value, and the callback does
    // nothing after the removal.
    MenuItemImage* resume = MenuItemImage::create("menu/40x40.png", "menu/42x42.png", [scene](Ref*) {
        scene->removeChildByTag(2, true);
    });
    resume->setPosition(250, 400);
    pause->addChild(Menu::create(resume));
    // The last argument, 2, is the tag by which the callback finds the layer.
    scene->addChild(pause, 8, 2);
    frames(1);  // nothing else holds the pause layer now
    press({250, 400});
    release();
    EXPECT_EQ(scene->getChildByTag(2), nullptr);
    frames(1);
    press({100, 200});  // the other menu still works
    release();
    // Only the fixture's item appends here; the resume callback does not.
    EXPECT_EQ(activations.size(), 1u);
}

// A touch the system cancels (a gesture, a call) ends as no press: the item
// shows its normal picture again and is not activated, and the menu takes
// the next touch.
TEST_F(EngineMenu, ACancelledTouchUnselectsTheItemWithoutActivatingIt) {
    press({100, 200});
    ASSERT_TRUE(item->isSelected());
    director().touchDispatcher().touchCancelled(&touch);
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(item->normalImage()->isVisible());
    EXPECT_TRUE(activations.empty());
    release();  // a late end of the cancelled touch reaches nobody
    EXPECT_TRUE(activations.empty());

    press({100, 200});
    release();
    EXPECT_EQ(activations.size(), 1u);
}
