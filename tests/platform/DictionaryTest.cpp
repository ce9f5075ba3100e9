// Property-list dictionaries: the value kinds, malformed lists, files.
#include <gtest/gtest.h>

#include <fstream>

#include "PlatformTestSupport.h"
#include "engine/Dictionary.h"
#include "engine/FileUtils.h"

using engine::Dictionary;
using engine::RefPtr;

namespace {
// The usual start of a property list. Some lists below leave it out, and the parser must take both
// forms.
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
}

TEST(EngineDictionary, ReadsEveryValueKindOfTheTopLevelDict) {
    std::string xml = std::string(kHeader) +
                      "<plist version=\"1.0\"><dict>\n"
                      "  <key>title</key><string>Sum &amp; win!</string>\n"
                      "  <key>empty</key><string/>\n"
                      "  <key>count</key><integer>-42</integer>\n"
                      "  <key>ratio</key><real>0.25</real>\n"
                      "  <key>on</key><true/>\n"
                      "  <key>off</key><false/>\n"
                      "  <key>nested</key><dict><key>x</key><string>skip</string></dict>\n"
                      "  <key>list</key><array><string>a</string></array>\n"
                      "  <key>accents</key><string>¡Pulsa aquí!</string>\n"
                      "</dict></plist>";
    zqtest::LogCapture log;
    // The dictionary is flat and holds text: numbers stay as written and true and false become
    // words. Nested dicts and arrays are left out without a log line.
    RefPtr<Dictionary> d = Dictionary::createWithXml(xml);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(d->stringForKey("title"), "Sum & win!");
    // valueForKey() tells an empty value from a missing key, giving a pointer to "" or null.
    // stringForKey() gives "" for both.
    ASSERT_NE(d->valueForKey("empty"), nullptr);
    EXPECT_EQ(*d->valueForKey("empty"), "");
    EXPECT_EQ(d->stringForKey("count"), "-42");
    EXPECT_EQ(d->stringForKey("ratio"), "0.25");
    EXPECT_EQ(d->stringForKey("on"), "true");
    EXPECT_EQ(d->stringForKey("off"), "false");
    EXPECT_EQ(d->stringForKey("accents"), "¡Pulsa aquí!");
    EXPECT_EQ(d->valueForKey("nested"), nullptr);
    EXPECT_EQ(d->valueForKey("x"), nullptr) << "keys of nested dicts stay inside them";
    EXPECT_EQ(d->valueForKey("list"), nullptr);
    EXPECT_EQ(d->valueForKey("missing"), nullptr);
    EXPECT_EQ(d->stringForKey("missing"), "");
    // Nine keys at the top level, less the nested dict and the array.
    EXPECT_EQ(d->count(), 7u);
}

TEST(EngineDictionary, MalformedListIsEmptyWithOneLogLine) {
    const char* cases[] = {
        "",
        "not xml at all",
        "<plist><dict><key>a</key><string>unclosed</dict></plist>",
        "<plist><array><string>a</string></array></plist>",  // no dict
        "<plist><dict><key>a</key></dict></plist>",          // a key without a value
        "<plist><dict><key>a</key><key>b</key><string>x</string></dict></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
    };
    // A fault drops the whole list and not just the faulty entry: with keys a and b followed by
    // one string, b is not kept either. Each case has its own log capture, so the one expected
    // line belongs to that case.
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        zqtest::LogCapture log;
        RefPtr<Dictionary> d = Dictionary::createWithXml(xml);
        // The result is an empty dictionary and not null, so callers can look keys up without a
        // check.
        ASSERT_TRUE(d);
        EXPECT_EQ(d->count(), 0u);
        EXPECT_EQ(log.count("Dictionary:"), 1u);
    }
}

TEST(EngineDictionary, FilesComeFromTheResourceRoot) {
    zqtest::TempDir dir;
    std::ofstream(dir.file("strings.xml")) << kHeader << "<plist><dict><key>k</key><string>v</string></dict></plist>";
    std::ofstream(dir.file("broken.xml")) << "<plist><dict><key>k</key>";
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string oldRoot = files.resourceRoot();
    files.setResourceRoot(dir.path());

    RefPtr<Dictionary> good = Dictionary::createWithContentsOfFile("strings.xml");
    EXPECT_EQ(good->stringForKey("k"), "v");
    // Three ways to fail: a file that is not there, one cut short, and a path that leads out of
    // the root. Each gives an empty dictionary and says so in the log.
    for (const char* bad : {"missing.xml", "broken.xml", "../strings.xml"}) {
        zqtest::LogCapture log;
        RefPtr<Dictionary> d = Dictionary::createWithContentsOfFile(bad);
        ASSERT_TRUE(d) << bad;
        EXPECT_EQ(d->count(), 0u) << bad;
        EXPECT_GE(log.lines().size(), 1u) << bad;
    }
    // The file helper is shared by the whole process, so the old root is put back for the tests
    // that follow.
    files.setResourceRoot(oldRoot);
}

TEST(EngineDictionary, TheGamesDictionariesParse) {
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string oldRoot = files.resourceRoot();
    files.setResourceRoot(ZQ_ASSETS_DIR);
    for (const char* name : {"stringsEn.xml", "stringsEs.xml"}) {
        zqtest::LogCapture log;
        RefPtr<Dictionary> d = Dictionary::createWithContentsOfFile(name);
        // A lower bound instead of an exact count, so texts can be added to the game without
        // touching this test. A list that failed to parse would have 0 entries.
        EXPECT_GT(d->count(), 10u) << name;
        EXPECT_TRUE(log.lines().empty()) << name;
    }
    files.setResourceRoot(oldRoot);
}

// Screens ask for their dictionary every time they are built, the overlay on
// many frames: a missing or broken file is said once per path, not hundreds
// of times a minute.
TEST(EngineDictionary, AMissingOrBrokenFileIsSaidOncePerPath) {
    // The new directory gives paths that no earlier test has asked for, so the first failure here
    // is still unsaid.
    zqtest::TempDir dir;
    std::ofstream(dir.file("broken.xml")) << "<plist><dict><key>k</key>";
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string oldRoot = files.resourceRoot();
    files.setResourceRoot(dir.path());
    zqtest::LogCapture log;
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(Dictionary::createWithContentsOfFile("stringsEn.xml")->count(), 0u);
        EXPECT_EQ(Dictionary::createWithContentsOfFile("broken.xml")->count(), 0u);
        EXPECT_EQ(Dictionary::createWithContentsOfFile("../outside.xml")->count(), 0u);
        // The dictionaries are used without a RefPtr, so they live until the pool is drained.
        // Draining each round keeps 1500 of them from piling up.
        engine::AutoreleasePool::drain();
    }
    // The three kinds of failure have their own messages, and each is logged once in 500 rounds.
    EXPECT_EQ(log.count("cannot read \"stringsEn.xml\""), 1u);
    EXPECT_EQ(log.count("\"broken.xml\" is not a valid property list"), 1u);
    EXPECT_EQ(log.count("refusing asset path \"../outside.xml\""), 1u);
    // Another missing path is said too, once.
    for (int i = 0; i < 10; ++i) Dictionary::createWithContentsOfFile("stringsEs.xml");
    engine::AutoreleasePool::drain();
    EXPECT_EQ(log.count("cannot read \"stringsEs.xml\""), 1u);
    // The same name under another asset tree is another path.
    zqtest::TempDir other;
    files.setResourceRoot(other.path());
    Dictionary::createWithContentsOfFile("stringsEn.xml");
    engine::AutoreleasePool::drain();
    // The capture still holds the line from the first tree, so the new one makes two. A record
    // kept by bare name would leave this at 1.
    EXPECT_EQ(log.count("cannot read \"stringsEn.xml\""), 2u);
    files.setResourceRoot(oldRoot);
}
