// What the host activity calls back into the game, as plain functions; the
// Java native interface exports (app/jni) and the desktop host both use them.
// They run on the game thread.
#pragma once

#include <string>

namespace HostCallbacks {

void notifyLoginHasSucceeded();
void notifyLogoutHasSucceeded();
void resultOfPurchaseOperation(int result, const std::string& productId);
std::string returnSaveString();
void dataLoaded(const std::string& text);

}  // namespace HostCallbacks
