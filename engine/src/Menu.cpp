// Image menu items and menus: the item under the finger shows its pressed
// picture; lifting the finger on an item activates it.
#include "engine/Menu.h"

#include "engine/Director.h"

namespace engine {

// --- MenuItemImage ----------------------------------------------------------

MenuItemImage* MenuItemImage::create(const std::string& normalPath, const std::string& pressedPath,
                                     const std::string& disabledPath, Callback callback) {
    // A failed allocation or init gives null. On success the item is autoreleased, so the caller
    // must add it to a parent or retain it to keep it.
    auto* item = new (std::nothrow) MenuItemImage();
    if (item && item->init(normalPath, pressedPath, disabledPath, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemImage::init(const std::string& normalPath, const std::string& pressedPath,
                         const std::string& disabledPath, Callback callback) {
    if (!Node::init()) return false;
    auto addImage = [this](const std::string& path) -> Sprite* {
        if (path.empty()) return nullptr;
        Sprite* s = Sprite::create(path);
        if (!s) return nullptr;
        // Anchor and position at zero put the pictures on the same corner, so swapping them does
        // not shift the item.
        s->setAnchorPoint({0, 0});
        s->setPosition(0, 0);
        addChild(s);
        return s;
    };
    normal_ = addImage(normalPath);
    pressed_ = addImage(pressedPath);
    disabled_ = addImage(disabledPath);
    // Only the normal picture is required; the other two may be null, and updateImagesVisibility
    // falls back to this one.
    if (!normal_) return false;
    // The touch area follows the normal picture, whichever one is showing.
    setContentSize(normal_->getContentSize());
    callback_ = std::move(callback);
    updateImagesVisibility();
    return true;
}

void MenuItemImage::setEnabled(bool on) {
    enabled_ = on;
    updateImagesVisibility();
}

void MenuItemImage::selected() {
    if (!enabled_) return;
    selected_ = true;
    updateImagesVisibility();
}

void MenuItemImage::unselected() {
    // Unlike selected(), this works on a disabled item too, so one disabled while pressed can
    // still be cleared.
    selected_ = false;
    updateImagesVisibility();
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    // The handler may replace this item's callback or remove the item: keep both alive.
    RefPtr<MenuItemImage> keep(this);
    Callback cb = callback_;
    cb(this);
}

void MenuItemImage::updateImagesVisibility() {
    Sprite* shown = normal_;
    if (!enabled_) {
        if (disabled_) shown = disabled_;
    } else if (selected_ && pressed_ && !(pressed_->getTexture() && pressed_->getTexture()->arriving())) {
        // A pressed look still on its way (the page fetches it just after the
        // screen's first frame) keeps the normal picture rather than a blank.
        shown = pressed_;
    }
    for (Sprite* s : {normal_, pressed_, disabled_})
        if (s) s->setVisible(s == shown);
}

// --- Menu -------------------------------------------------------------------

Menu* Menu::create() { return create(std::vector<MenuItemImage*>{}); }

Menu* Menu::create(const std::vector<MenuItemImage*>& items) {
    auto* menu = new (std::nothrow) Menu();
    if (menu && menu->init(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::init(const std::vector<MenuItemImage*>& items) {
    if (!Layer::init()) return false;
    // The menu is not running yet, so this only sets the flag; Layer::onEnter does the
    // registering.
    setTouchEnabled(true);
    for (MenuItemImage* item : items) addItem(item);
    return true;
}

void Menu::addItem(MenuItemImage* item) {
    // Null is skipped, so the result of a failed MenuItemImage::create can be passed straight in.
    if (item) addChild(item);
}

// Replaces the layer's priority 0 with the menu's own; Layer calls it from both onEnter and
// setTouchEnabled.
void Menu::registerWithTouchDispatcher() {
    Director::shared().touchDispatcher().addTargetedDelegate(this, TouchDispatcher::kMenuPriority, true);
}

MenuItemImage* Menu::itemForTouch(Touch* touch) const {
    // Item rects are in the menu's space, so the touch is converted once. Where items overlap, the
    // first in child order wins.
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItemImage*>(child);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // One touch at a time: a second finger is refused until the first ends or is cancelled.
    if (tracking_ || !enabled_) return false;
    // itemForTouch checks only the item's own visibility, so a hidden menu or ancestor has to be
    // ruled out here.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    MenuItemImage* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    item->selected();
    tracking_ = true;
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) return;
    // Null when the finger is between items. Press A, slide off and on to B: A is unselected,
    // nothing is selected, then B is, and lifting activates B.
    MenuItemImage* item = itemForTouch(touch);
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::touchEnded(Touch*) {
    if (!tracking_) return;
    // All tracking state is cleared before the callback runs, as it may take the menu off stage;
    // onExit then finds nothing to cancel, and no member is touched after activate().
    tracking_ = false;
    MenuItemImage* item = selectedItem_;
    selectedItem_ = nullptr;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch*) {
    if (!tracking_) return;
    tracking_ = false;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

void Menu::setEnabled(bool on) {
    enabled_ = on;
    // Disabling in mid-touch drops the press without activating anything. touchCancelled does not
    // use its argument, so null will do.
    if (!on) touchCancelled(nullptr);
}

void Menu::onExit() {
    // Done before Layer::onExit removes the delegate, so the menu does not come back with an item
    // still pressed or tracking_ still set, which would refuse every new touch.
    if (tracking_) touchCancelled(nullptr);
    Layer::onExit();
}

}  // namespace engine
