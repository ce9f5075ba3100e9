// Counters the browser tests and the benchmark read through the page
// (Module._zq_web_...), so they can check work the game must not do.
#include <emscripten.h>

#include "engine/Store.h"
#include "sdl/SdlMixerAudioEngine.h"

extern "C" {

// SQLite statements the key-value store has begun since the program started
// (a read of a value begins none: reads come from memory).
EMSCRIPTEN_KEEPALIVE double zq_web_store_statements() {
    return static_cast<double>(engine::KeyValueStore::sqliteStatements());
}

// Effects SDL_mixer has decoded itself, on the game thread here (those the
// browser decodes, Module.zqSounds.counts, are not counted).
EMSCRIPTEN_KEEPALIVE double zq_web_mixer_decodes() {
    return static_cast<double>(engine::sdl::SdlMixerAudioEngine::effectsDecodedByMixer());
}

}  // extern "C"
