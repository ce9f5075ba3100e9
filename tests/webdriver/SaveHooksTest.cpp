// What tells the web page to save: the store's flush listener and the host's
// file-written listener, each called for a write that happened, and only then.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/Store.h"
#include "host/local/HostFiles.h"

namespace {

std::string freshDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace

TEST(SaveHooks, StoreTellsAfterEachFlushThatWrote) {
    std::string dir = freshDir("zq-save-hooks-store");
    engine::KeyValueStore store;
    ASSERT_TRUE(store.open(dir + "/UserDefault.sqlite"));
    int told = 0;
    store.setFlushListener([&] { ++told; });
    store.flush();  // nothing written yet
    EXPECT_EQ(told, 0);
    store.setIntegerForKey("coins", 3);
    EXPECT_EQ(told, 0);  // not before the flush
    store.flush();
    EXPECT_EQ(told, 1);
    store.setBoolForKey("music", true);
    store.setIntegerForKey("coins", 4);
    store.flush();
    EXPECT_EQ(told, 2);
    store.setFlushListener(nullptr);
    store.setIntegerForKey("coins", 5);
    store.flush();
    EXPECT_EQ(told, 2);
    std::filesystem::remove_all(dir);
}

TEST(SaveHooks, HostFilesTellAfterEachWrite) {
    std::string dir = freshDir("zq-save-hooks-host");
    int told = 0;
    host::setFileWrittenListener([&] { ++told; });
    EXPECT_TRUE(host::writeWholeFileAtomically(dir + "/host/account.txt", "signed-in 1\n"));
    EXPECT_EQ(told, 1);
    // A write that fails (its folder is a file) tells nobody.
    EXPECT_FALSE(host::writeWholeFileAtomically(dir + "/host/account.txt/inside.txt", "x"));
    EXPECT_EQ(told, 1);
    host::setFileWrittenListener(nullptr);
    EXPECT_TRUE(host::writeWholeFileAtomically(dir + "/host/account.txt", "signed-in 0\n"));
    EXPECT_EQ(told, 1);
    std::filesystem::remove_all(dir);
}
