/*
 * Runs NSUserDefaults against a TestDevice whose app bundle names its identifier, so the defaults
 * live at a known device path. Each test reads and writes through standardUserDefaults().
 * relaunch() drops the shared instance and builds a new one that reads the file again, as a later
 * launch would. Files are written or damaged on the device first, to check how values of other
 * kinds, NUL bytes, repeated keys and unreadable or malformed files are read and then rewritten. A
 * broken file is moved aside under a ".corrupt" name, and the app starts empty.
 */
#include "platform/foundation/NSUserDefaults.h"

#include "platform/foundation/NSBundle.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::TestDevice;

namespace {

using namespace std::string_literals;

// The device path derived from the bundle identifier written by makeBundle.
const std::string kPrefs = "/var/mobile/Library/Preferences/com.example.tones.plist";

// A bundle that names its identifier, so the defaults file has a known place.
class NSUserDefaultsTest : public ::testing::Test {
protected:
    // Writes an Info.plist naming only CFBundleIdentifier and returns the same directory, so it
    // can be used inside the initializer list.
    static fs::path makeBundle(const fs::path& where) {
        fs::create_directories(where);
        std::ofstream(where / "Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
               "<string>com.example.tones</string></dict></plist>\n";
        return where;
    }

    // bundleDir_ is declared before dev_, so it is initialized first. dev_'s initializer passes it
    // to makeBundle.
    NSUserDefaultsTest()
        : bundleDir_(fs::temp_directory_path() /
                     ("chimora-defaults-bundle-" + std::to_string(::getpid()))),
          dev_(TestDevice::Options{.appBundle = makeBundle(bundleDir_)}) {}
    ~NSUserDefaultsTest() override { fs::remove_all(bundleDir_); }

    // What a later launch of the app would see.
    static std::shared_ptr<NSUserDefaults> relaunch() {
        // Without the reset, standardUserDefaults would hand back the instance already in memory
        // and not read the file again.
        NSUserDefaults::resetStandardUserDefaultsForTesting();
        return NSUserDefaults::standardUserDefaults();
    }

    fs::path bundleDir_;
    TestDevice dev_;
};

TEST_F(NSUserDefaultsTest, AbsentKeysAnswerFalseAndNothing) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults->devicePath(), kPrefs);
    // An absent key reads as false for booleans and as an empty result for strings.
    EXPECT_FALSE(defaults->boolForKey("prefetch_toggle_off"));
    EXPECT_FALSE(defaults->stringForKey("current_selected_tone"));
    EXPECT_FALSE(defaults->hasObjectForKey("current_selected_tone"));
    // The defaults file appears only on a write.
    EXPECT_FALSE(dev_.exists(kPrefs)) << "reading alone writes nothing";
}

TEST_F(NSUserDefaultsTest, ChangesAreStoredAtOnceAndSurviveARelaunch) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setBool(true, "prefetch_toggle_off");
    // No synchronize call comes before the relaunch, so each setter must write the file by itself.
    defaults->setString("默认.caf", "current_selected_tone");
    defaults->setString("gone soon", "other");
    // Removing a key that was set in the same session leaves no trace after the relaunch.
    defaults->removeObjectForKey("other");

    auto again = relaunch();
    // Different instances confirm that the values below came from the file, not from memory.
    ASSERT_NE(again.get(), defaults.get());
    EXPECT_TRUE(again->boolForKey("prefetch_toggle_off"));
    EXPECT_EQ(again->stringForKey("current_selected_tone"), "默认.caf");
    EXPECT_TRUE(again->hasObjectForKey("current_selected_tone"));
    EXPECT_FALSE(again->hasObjectForKey("other"));

    again->setBool(false, "prefetch_toggle_off");
    // Setting false is stored too, not just the removal of true.
    EXPECT_FALSE(relaunch()->boolForKey("prefetch_toggle_off"));
}

TEST_F(NSUserDefaultsTest, TheFileIsARealPropertyList) {
    NSUserDefaults::standardUserDefaults()->setString("a.caf", "current_selected_tone");
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->synchronize());
    auto bytes = dev_.readFile(kPrefs);
    ASSERT_TRUE(bytes);
    plist_t root = nullptr;
    // Parsed with the plist library directly, independent of NSUserDefaults' own reader.
    plist_from_memory(bytes->data(), static_cast<uint32_t>(bytes->size()), &root);
    ASSERT_NE(root, nullptr);
    plist_t value = plist_dict_get_item(root, "current_selected_tone");
    ASSERT_NE(value, nullptr);
    char* text = nullptr;
    plist_get_string_val(value, &text);
    EXPECT_STREQ(text, "a.caf");
    // The string from plist_get_string_val is allocated by the library, so it is freed here, and
    // the root after it.
    std::free(text);
    plist_free(root);
    auto names = fs::directory_iterator(dev_.hostPath("/var/mobile/Library/Preferences"));
    // Exactly one entry in the folder means the write left no temporary file beside the defaults.
    EXPECT_EQ(std::distance(names, fs::directory_iterator()), 1) << "no temporary left over";
}

TEST_F(NSUserDefaultsTest, ValuesOfOtherKindsAreReadLikeTheDevice) {
    dev_.writeFile(kPrefs, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                           "<key>n</key><integer>3</integer>"
                           "<key>zero</key><integer>0</integer>"
                           "<key>yes</key><string>YES</string>"
                           "<key>no</key><string>no</string>"
                           "<key>list</key><array/>"
                           "</dict></plist>");
    auto defaults = NSUserDefaults::standardUserDefaults();
    // An integer reads as true when nonzero and as its decimal text.
    EXPECT_TRUE(defaults->boolForKey("n"));
    EXPECT_EQ(defaults->stringForKey("n"), "3");
    EXPECT_FALSE(defaults->boolForKey("zero"));
    // String values "YES" and "no" read as true and false.
    EXPECT_TRUE(defaults->boolForKey("yes"));
    EXPECT_FALSE(defaults->boolForKey("no"));
    // An array has no string form but still counts as present.
    EXPECT_FALSE(defaults->stringForKey("list"));
    EXPECT_TRUE(defaults->hasObjectForKey("list"));
    // Keys the app does not know survive its writes.
    defaults->setBool(true, "prefetch_toggle_off");
    // The write of another key keeps the array in the file.
    EXPECT_TRUE(relaunch()->hasObjectForKey("list"));
}

TEST_F(NSUserDefaultsTest, ANulByteInsideAStoredTextIsReadWithoutStopping) {
    // The property-list library's own string reader aborts on it: the app would die at
    // every launch on such a file.
    dev_.writeFile(kPrefs, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                           "<key>current_selected_tone</key><string>abc\0\0.caf</string>"
                           "</dict></plist>"s);
    auto defaults = NSUserDefaults::standardUserDefaults();
    // The read keeps the text up to the first NUL.
    EXPECT_EQ(defaults->stringForKey("current_selected_tone"), "abc");
    // Writing a clean value then replaces the damaged one in the file.
    defaults->setObject("next.caf", "current_selected_tone");
    EXPECT_EQ(relaunch()->stringForKey("current_selected_tone"), "next.caf");
}

// A binary property list whose dictionary names one key twice: both entries point at the
// same key object.
std::string twiceNamedKey() {
    const std::string key = "current_selected_tone";
    std::string out = "bplist00";
    // Holds each object's starting position, recorded before the object is appended so the offset
    // table can point at it.
    std::vector<size_t> offsets;
    auto add = [&](const std::string& object) {
        offsets.push_back(out.size());
        out += object;
    };
    add("\xD2\x01\x01\x02\x03"s);                           // {1: 2, 1: 3}
    add("\x5F\x10"s + static_cast<char>(key.size()) + key); // the key
    add("\x57old.caf"s);                                    // 2
    add("\x59other.caf"s);                                  // 3
    // The table's start is taken before it is appended and goes into the last trailer field.
    const size_t table = out.size();
    for (size_t at : offsets) {
        // Each offset is a single char, matching the one-byte offset size declared below, which
        // holds only while the whole output stays under 256 bytes.
        out += static_cast<char>(at);
    }
    out += std::string(6, '\0') + "\x01\x01"s;                       // offset and ref sizes
    out += std::string(7, '\0') + static_cast<char>(offsets.size()); // objects
    out += std::string(8, '\0');                                     // the top object: 0
    out += std::string(7, '\0') + static_cast<char>(table);          // where the table is
    return out;
}

TEST_F(NSUserDefaultsTest, AKeyNamedTwiceInTheFileIsSetOnceAndSoReadBack) {
    dev_.writeFile(kPrefs, twiceNamedKey());
    auto defaults = NSUserDefaults::standardUserDefaults();
    // The repeated key loads with one of its values instead of making the file fail.
    ASSERT_TRUE(defaults->stringForKey("current_selected_tone"));
    defaults->setObject("new.caf", "current_selected_tone");
    // After one set, the repeated key reads back as the new value in memory and after a relaunch.
    EXPECT_EQ(defaults->stringForKey("current_selected_tone"), "new.caf");
    EXPECT_EQ(relaunch()->stringForKey("current_selected_tone"), "new.caf");

    dev_.writeFile(kPrefs, twiceNamedKey());
    // Resets before reading so the rewritten file, not the earlier instance, is loaded.
    NSUserDefaults::resetStandardUserDefaultsForTesting();
    NSUserDefaults::standardUserDefaults()->removeObjectForKey("current_selected_tone");
    // A single remove clears the key even though the file named it twice.
    EXPECT_FALSE(relaunch()->hasObjectForKey("current_selected_tone"));
}

struct BadFile {
    const char* name;
    const char* contents;
};

class BrokenDefaultsFile : public NSUserDefaultsTest,
                           public ::testing::WithParamInterface<BadFile> {};

// Runs once for each BadFile listed below.
TEST_P(BrokenDefaultsFile, IsMovedAsideAndTheAppStartsEmpty) {
    dev_.writeFile(kPrefs, GetParam().contents);
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults->hasObjectForKey("current_selected_tone"));
    EXPECT_FALSE(defaults->boolForKey("prefetch_toggle_off"));
    // The original bytes are kept under the ".corrupt" name, not deleted.
    EXPECT_EQ(dev_.readFile(kPrefs + ".corrupt"), GetParam().contents);

    defaults->setString("b.caf", "current_selected_tone");
    EXPECT_EQ(relaunch()->stringForKey("current_selected_tone"), "b.caf");
    // Later writes create a new defaults file and leave the moved-aside copy as it was.
    EXPECT_EQ(dev_.readFile(kPrefs + ".corrupt"), GetParam().contents) << "still kept";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenDefaultsFile,
    ::testing::Values(BadFile{"garbage", "this is not a property list"},
                      BadFile{"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                           "<key>current_selected_tone</key><str"},
                      BadFile{"empty", ""},
                      BadFile{"notADictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\">"
                                                "<array><string>x</string></array></plist>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NSUserDefaultsTest, AFolderInPlaceOfTheFileIsMovedAside) {
    // A folder at the defaults path cannot be read as a file, so it is moved aside like bad
    // contents.
    fs::create_directories(dev_.hostPath(kPrefs));
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults->hasObjectForKey("x"));
    EXPECT_TRUE(fs::is_directory(dev_.hostPath(kPrefs + ".corrupt")));
    defaults->setBool(true, "x");
    EXPECT_TRUE(relaunch()->boolForKey("x"));
}

TEST_F(NSUserDefaultsTest, AnUnreadableFileIsMovedAside) {
    // Root reads the file despite the permissions, so the unreadable case could not happen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root";
    }
    dev_.writeFile(kPrefs, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
    fs::permissions(dev_.hostPath(kPrefs), fs::perms::none);
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_FALSE(defaults->hasObjectForKey("x"));
    EXPECT_TRUE(dev_.exists(kPrefs + ".corrupt"));
    defaults->setBool(true, "x");
    EXPECT_TRUE(relaunch()->boolForKey("x"));
}

TEST(NSUserDefaultsWithoutIdentifier, FallsBackToAFixedName) {
    // With no bundle at that path there is no identifier, so the fixed fallback name is used. This
    // test builds its own TestDevice instead of using the fixture.
    TestDevice dev(TestDevice::Options{.appBundle = fs::path("/nonexistent-bundle")});
    auto defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults->devicePath(), "/var/mobile/Library/Preferences/com.chimora.Chimora.plist");
    defaults->setBool(true, "k");
    // A write creates the file at the fallback path.
    EXPECT_TRUE(dev.exists(defaults->devicePath()));
}

} // namespace
