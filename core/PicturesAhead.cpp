// The picture lists of the coming screens (see PicturesAhead.h). A
// minigame's are its whole asset directory, so a new picture there is
// decoded ahead without anyone listing it.
#include "core/PicturesAhead.h"

#include <algorithm>
#include <string_view>

#include "core/GameManager.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"

namespace pictures {

std::vector<std::string> inDirectory(const std::string& dir) {
    std::vector<std::string> found = engine::FileUtils::shared().listFiles(dir, {".png", ".jpg"});
    const std::string_view shown = GameManager::singleton()->getLanguageLabel();
    const std::string other = shown == "En" ? "Es" : "En";
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const std::string& path) {
                                   const std::string name = path.substr(path.find_last_of('/') + 1);
                                   return name.find(other) != std::string::npos;
                               }),
                found.end());
    return found;
}

namespace {
void prefetch(std::vector<std::string> paths) { engine::TextureCache::shared().prefetch(paths); }
}  // namespace

void prefetchMinigame(int id) {
    const std::string dir = GameManager::singleton()->getAssetsDirectoryFor(id);
    if (!dir.empty()) prefetch(inDirectory(dir));
}

void prefetchNextCards() {
    GameManager* game = GameManager::singleton();
    std::vector<std::string> cards;
    for (int id = 1; id <= 12; ++id) {
        const bool candidate = game->isSingleGameMode() ? id == game->getCurrentGameId()
                                                        : !game->minigamePlayedRecently(id);
        if (candidate) cards.push_back(game->getAssetsDirectoryFor(id) + "/presentation" + game->getLanguageLabel() + ".jpg");
    }
    prefetch(std::move(cards));
}

void prefetchPauseMenu() { prefetch(inDirectory("Menus/pauseMenu")); }

void prefetchGameOver() { prefetch(inDirectory("Menus/gameOver")); }

void prefetchPlayMenu() {
    std::vector<std::string> paths{"Menus/otherMenus/background.png"};
    for (std::string& p : inDirectory("Menus/collectionMenu")) paths.push_back(std::move(p));
    prefetch(std::move(paths));
}

}  // namespace pictures
