// The key-value store as the game uses it: one read of a key, the save
// string (the 26 values of the progress, read key by key), a write with its
// flush, and opening a store of 30, 1000 and 10000 rows (the game keeps 29).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Store.h"

namespace {

namespace fs = std::filesystem;

// A data folder of its own, removed at the end.
struct Folder {
    fs::path dir = fs::temp_directory_path() / ("zq-store-bench-" + std::to_string(::getpid()));
    Folder() { fs::create_directories(dir); }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string store(const std::string& name) const { return (dir / name).string(); }
};

// The progress and settings a player who has met every minigame keeps, plus `extra` keys.
void fill(engine::KeyValueStore& store, int extra) {
    store.setIntegerForKey("savedCoins", 1234);
    store.setIntegerForKey("arcadeModeRecord", 87);
    for (int n = 0; n <= 12; ++n) {
        store.setIntegerForKey("game" + std::to_string(n) + "record", 10 * n);
        store.setBoolForKey("game" + std::to_string(n) + "played", true);
    }
    store.setIntegerForKey("savedLanguage", 1);
    store.setBoolForKey("savedMusicIsEnabled", true);
    store.setBoolForKey("savedSoundEffectsAreEnabled", true);
    for (int i = 0; i < extra; ++i) store.setIntegerForKey("spare" + std::to_string(i), i);
    store.flush();
}

void BM_StoreLookUp(benchmark::State& state) {
    Folder folder;
    engine::KeyValueStore store;
    store.open(folder.store("UserDefault.sqlite"));
    fill(store, 0);
    const std::string key = "game7record";
    for (auto _ : state) benchmark::DoNotOptimize(store.getIntegerForKey(key, 0));
}
BENCHMARK(BM_StoreLookUp);

void BM_CreateSaveString(benchmark::State& state) {
    Folder folder;
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    store.open(folder.store("UserDefault.sqlite"));
    fill(store, 0);
    GameManager* gm = GameManager::singleton();
    for (auto _ : state) benchmark::DoNotOptimize(gm->createSaveString());
    store.close();
}
BENCHMARK(BM_CreateSaveString);

void BM_WriteAndFlush(benchmark::State& state) {
    Folder folder;
    engine::KeyValueStore store;
    store.open(folder.store("UserDefault.sqlite"));
    fill(store, 0);
    int coins = 0;
    for (auto _ : state) {
        store.setIntegerForKey("savedCoins", ++coins);
        store.flush();
    }
}
BENCHMARK(BM_WriteAndFlush);

void BM_Open(benchmark::State& state) {
    Folder folder;
    const std::string path = folder.store("UserDefault.sqlite");
    {
        engine::KeyValueStore store;
        store.open(path);
        fill(store, static_cast<int>(state.range(0)) - 29);
    }
    for (auto _ : state) {
        engine::KeyValueStore store;
        store.open(path);
        benchmark::DoNotOptimize(store.getIntegerForKey("savedCoins", 0));
        store.close();
    }
}
BENCHMARK(BM_Open)->Arg(30)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
