// The common fixture of the game core's tests: a fresh key-value store in a
// temporary directory, the recording audio engine, a host registry that
// answers every host method and remembers the calls, captured log lines, a
// seeded random source and a reset GameManager.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ChartboostManager.h"
#include "app/HostMethods.h"
#include "core/GameManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HostBridge.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Store.h"

// Gives a test a game core without leftovers: SetUp puts the fixture's own store, audio, host and
// log listener behind the engine's shared accessors, and TearDown takes them out again. A test
// acts through gm and reads the effects from calls(), logLines or audio. The shared accessors hold
// plain pointers to members of this object, so they must be cleared before it is destroyed.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does so
        // for tests within one: process 4321 uses zq-core-4321-0, then zq-core-4321-1.
        dir_ = std::filesystem::temp_directory_path() /
               ("zq-core-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        engine::FileUtils::shared().setResourceRoot(ZQ_ASSETS_DIR);
        engine::FileUtils::shared().setWritablePath(dir_.string());
        // A failure here leaves SetUp at once and GoogleTest skips the test body, but TearDown
        // still runs.
        ASSERT_TRUE(engine::KeyValueStore::shared().open((dir_ / "store.sqlite").string()));
        engine::AudioEngine::setShared(&audio);
        registerHost(host);
        engine::HostBridge::setShared(&host);
        engine::Random::seed(1234);
        engine::Log::setEchoToStderr(false);
        logListener_ = engine::Log::addListener([this](const std::string& line) { logLines.push_back(line); });
        engine::Director::shared().resetForTests();
        // One manager serves the whole process, so the previous test's state has to be cleared.
        // This comes last, when the store, host and audio are already this test's.
        gm = GameManager::singleton();
        gm->resetForTests();
    }

    void TearDown() override {
        // Scenes go first, while audio, host and log are still in place for whatever their
        // destruction calls.
        engine::Director::shared().resetForTests();
        engine::AutoreleasePool::drain();
        engine::Log::removeListener(logListener_);
        engine::HostBridge::setShared(nullptr);
        engine::AudioEngine::setShared(nullptr);
        engine::KeyValueStore::shared().close();
        // With an error code the removal reports failure instead of throwing, so a leftover
        // directory cannot fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Every host method of the host class, answering as a signed-in host with prices.
    static void registerHost(engine::RegistryHostBridge& bridge) {
        const char* cls = HostMethods::kHostClass;
        const char* voids[][2] = {
            {"gameServicesSignIn", "()V"},
            {"gameServicesSignOut", "()V"},
            {"unlockAchievement", "(Ljava/lang/String;)V"},
            {"incrementAchievement", "(Ljava/lang/String;I)V"},
            {"updateTopScoreLeaderboard", "(Ljava/lang/String;I)V"},
            {"showAchievements", "()V"},
            {"showLeaderboards", "(Ljava/lang/String;)V"},
            {"updateState", "(Ljava/lang/String;)V"},
            {"purchaseItem", "(Ljava/lang/String;)V"},
        };
        for (auto& m : voids) bridge.registerStatic(cls, m[0], m[1], [](auto&) { return engine::HostValue{}; });
        bridge.registerStatic(cls, "gameServicesIsSignedIn", "()Z", [](auto&) { return engine::HostValue{true}; });
        bridge.registerStatic(cls, "getPriceWithString", "(I)Ljava/lang/String;", [](auto& args) {
            // The price repeats the index asked for, 1 giving "$1", so a test can see that the
            // argument arrived.
            return engine::HostValue{std::string("$") + std::to_string(std::get<std::int32_t>(args.at(0)))};
        });
    }

    // The found calls of one host method, each as its arguments joined by ",".
    std::vector<std::string> calls(const std::string& method) const {
        std::vector<std::string> out;
        for (const auto& call : host.calls()) {
            // Attempts that met no registered method are left out; host.calls() still holds them.
            if (call.method != method || !call.found) continue;
            std::string text;
            for (const auto& arg : call.args) {
                if (!text.empty()) text += ",";
                if (auto* s = std::get_if<std::string>(&arg)) text += *s;
                if (auto* i = std::get_if<std::int32_t>(&arg)) text += std::to_string(*i);
                if (auto* b = std::get_if<bool>(&arg)) text += *b ? "true" : "false";
            }
            // A call without arguments adds an empty string, so it still counts; "B" and 7 become
            // "B,7".
            out.push_back(text);
        }
        return out;
    }

    bool logged(const std::string& line) const {
        for (const auto& l : logLines) if (l == line) return true;
        return false;
    }

    engine::RecordingAudioEngine audio;
    engine::RegistryHostBridge host;
    std::vector<std::string> logLines;
    GameManager* gm = nullptr;

private:
    std::filesystem::path dir_;
    int logListener_ = 0;
};
