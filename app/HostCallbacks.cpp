// The host callbacks: sign-in results reach the screens on stage, purchases
// the shop, the save string goes to and comes from the game's progress.
#include "app/HostCallbacks.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "screens/Menu.h"
#include "screens/ScoresMenu.h"
#include "screens/Shop.h"

namespace HostCallbacks {

void notifyLoginHasSucceeded() {
    if (Menu* menu = Menu::Instance()) menu->setLoginVisible(false);
    if (ScoresMenu* scores = ScoresMenu::Instance()) scores->showButtons(true);
}

void notifyLogoutHasSucceeded() {
    if (Menu* menu = Menu::Instance()) menu->setLoginVisible(true);
    if (ScoresMenu* scores = ScoresMenu::Instance()) scores->showButtons(false);
}

void resultOfPurchaseOperation(int result, const std::string& productId) {
    engine::log("resultOfPurchaseOperation: result %d for %s", result, productId.c_str());
    if (result != 1) return;  // failed or cancelled: nothing was bought
    if (Shop* shop = Shop::Instance()) {
        shop->itemPurchased(productId.c_str());
        return;
    }
    // Paid for while no shop is on stage (a late answer from the store): the coins are
    // still the player's. They are stored now; the screens show them when next entered.
    const int coins = Shop::creditPurchase(productId);
    engine::log("resultOfPurchaseOperation: no shop on stage, %d coins stored", coins);
}

std::string returnSaveString() { return GameManager::singleton()->createSaveString(); }

void dataLoaded(const std::string& text) { GameManager::singleton()->dataLoaded(text); }

}  // namespace HostCallbacks
