// Finders over a scene tree (see SceneFinders.h).
#include "SceneFinders.h"

#include "core/GameManager.h"
#include "engine/Texture.h"

namespace zqtest {

// Searches a scene tree by what its nodes show. The finders walk the tree through findAll, which
// gives an empty list for a null root, so they then answer null, 0 or an empty list. Text must
// match exactly, and pictures are matched through the shared texture cache.
engine::LabelTTF* findLabel(engine::Node* root, const std::string& text) {
    for (engine::LabelTTF* label : findAll<engine::LabelTTF>(root))
        if (label->getString() == text) return label;
    return nullptr;
}

int countLabels(engine::Node* root, const std::string& text) {
    int n = 0;
    for (engine::LabelTTF* label : findAll<engine::LabelTTF>(root))
        if (label->getString() == text) ++n;
    return n;
}

bool shows(const engine::Sprite* sprite, const std::string& path) {
    // Compares texture pointers, not pixels. The null test keeps a sprite without a texture from
    // matching a path whose lookup gives null.
    return sprite && sprite->getTexture() != nullptr &&
           sprite->getTexture() == engine::TextureCache::shared().textureForKey(path);
}

std::vector<engine::Sprite*> spritesShowing(engine::Node* root, const std::string& path) {
    std::vector<engine::Sprite*> out;
    for (engine::Sprite* sprite : findAll<engine::Sprite>(root)) {
        if (dynamic_cast<engine::MenuItemImage*>(sprite->getParent())) continue;
        if (shows(sprite, path)) out.push_back(sprite);
    }
    return out;
}

engine::MenuItemImage* itemWithPicture(engine::Node* root, const std::string& path) {
    for (engine::MenuItemImage* item : findAll<engine::MenuItemImage>(root))
        if (shows(item->normalImage(), path)) return item;
    return nullptr;
}

// A node's position is in its parent's coordinates, so the parent converts it; a node without a
// parent is taken as it stands.
engine::Vec2 onScreen(const engine::Node* node) {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

std::string withLanguage(const std::string& pattern) {
    std::string out = pattern;
    // Only the first "%s" is replaced: with the label "En", "title%s.png" becomes "titleEn.png".
    if (auto at = out.find("%s"); at != std::string::npos)
        out.replace(at, 2, GameManager::singleton()->getLanguageLabel());
    return out;
}

}  // namespace zqtest
