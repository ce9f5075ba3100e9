// The host callbacks: sign-in results reach the screens on stage, the save
// string goes to and comes from the game's progress.
#include "app/HostCallbacks.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "screens/Menu.h"

namespace HostCallbacks {

void notifyLoginHasSucceeded() {
    if (Menu* menu = Menu::Instance()) menu->setLoginVisible(false);
}

void notifyLogoutHasSucceeded() {
    if (Menu* menu = Menu::Instance()) menu->setLoginVisible(true);
}

void resultOfPurchaseOperation(int result, const std::string& productId) {
    engine::log("resultOfPurchaseOperation: result %d for %s", result, productId.c_str());
}

std::string returnSaveString() { return GameManager::singleton()->createSaveString(); }

void dataLoaded(const std::string& text) { GameManager::singleton()->dataLoaded(text); }

}  // namespace HostCallbacks
