// Reading the scene graph the way a player's eyes would.
#include "bot/SceneReading.h"

#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace bot {

// Answers questions about the scene by walking the node tree and comparing texture pointers, so a
// path with no texture in the cache matches nothing. findButton gathers the menu items depth
// first, then filters them by enabled state, visibility and picture. Nothing is kept between
// calls.
bool showsPicture(const engine::Sprite* sprite, const std::string& path) {
    if (!sprite || !sprite->getTexture()) return false;
    const engine::Texture2D* texture = engine::TextureCache::shared().textureForKey(path);
    return texture && sprite->getTexture() == texture;
}

bool isShown(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

engine::Vec2 onScreen(const engine::Node* node) {
    // A node's position is relative to its parent, so the parent does the conversion; a root's
    // position is returned as it is. The node must not be null.
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

namespace {
void collectItems(engine::Node* root, std::vector<engine::MenuItemImage*>& out) {
    if (auto* item = dynamic_cast<engine::MenuItemImage*>(root)) out.push_back(item);
    for (engine::Node* child : root->getChildren()) collectItems(child, out);
}
}  // namespace

engine::MenuItemImage* findButton(engine::Node* root, std::initializer_list<std::string> paths) {
    if (!root) return nullptr;
    std::vector<engine::MenuItemImage*> items;
    collectItems(root, items);
    // The first match in tree order wins; the order of the paths does not matter.
    for (engine::MenuItemImage* item : items) {
        if (!item->isEnabled() || !isShown(item)) continue;
        for (const std::string& path : paths)
            if (showsPicture(item->normalImage(), path)) return item;
    }
    return nullptr;
}

// Appends to `out` without clearing it and includes hidden sprites, so callers check isShown
// themselves. The root must not be null.
void collectSprites(engine::Node* root, std::vector<engine::Sprite*>& out) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(root)) out.push_back(sprite);
    for (engine::Node* child : root->getChildren()) collectSprites(child, out);
}

}  // namespace bot
