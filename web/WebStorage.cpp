// The player's files in the browser (see WebStorage.h).
#include "web/WebStorage.h"

#include <emscripten.h>

#include "engine/Store.h"
#include "host/local/HostFiles.h"

namespace web {

void saveStorageNow() {
    EM_ASM({
        if (Module['zqSaveData']) Module['zqSaveData']();
    });
}

extern "C" {
// Module.zqWhenSaved() asks first: a store flush that waits for the next frame is saved now.
EMSCRIPTEN_KEEPALIVE void zq_web_save_waiting() { engine::KeyValueStore::shared().saveWaitingFlush(); }
}

void installStorageSaving() {
    engine::KeyValueStore::shared().setFlushListener(saveStorageNow);
    host::setFileWrittenListener(saveStorageNow);
    // What the session wrote while it started (the ?lang= setting) is saved too.
    saveStorageNow();
}

}  // namespace web
