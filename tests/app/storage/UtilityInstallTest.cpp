/*
 * Tests Utility, which finds the messenger app bundle on the device and installs a chosen tone by
 * replacing the bundle's in.caf. It also keeps a one-time backup of the original in.caf and
 * records the selection in NSUserDefaults. Name tests check display forms and tone equality
 * without a device, and locate tests build one TestDevice per system version to see which root
 * load scans. Install tests use a fixture with a messenger bundle: they seed tones, select one,
 * then check in.caf, the backup, the stored record, and that nothing but in.caf is left in the
 * bundle. A DeviceHost wrapper lets two tests watch and refuse the record write in the middle of
 * an install, and free-space limits stand in for a full disk.
 */
#include "app/storage/StoreManager.h"
#include "app/storage/Utility.h"
#include "platform/foundation/DeviceHost.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SearchPaths.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::TestDevice;

// This path ends in a slash, so file names are appended directly. kNewRoot is the root scanned
// from system version 8.0 on, and kOldRoot is the one scanned before that.
const std::string kTones = "/var/mobile/Documents/tones/";
const std::string kNewRoot = "/var/mobile/Containers/Bundle/Application/";
const std::string kOldRoot = "/var/mobile/Applications/";

// Reads the record straight from NSUserDefaults, because currentSelectedTone writes the default
// when nothing is set. nullopt here means no record exists.
std::optional<std::string> storedSelection() {
    return NSUserDefaults::standardUserDefaults()->stringForKey(Utility::kCurrentSelectedToneKey);
}

// ---- names ---------------------------------------------------------------------------------

struct DisplayCase {
    std::optional<std::string> name;
    std::optional<std::string> shown;
};

// One lowercase ".caf" is stripped only when something precedes it. So ".caf" and "caf" stay as
// they are, "x.caf.caf" loses just one suffix, and an absent name stays absent.
TEST(UtilityNamesTest, DisplayFormDropsATrailingCafOnlyFromLongerNames) {
    const DisplayCase cases[] = {
        {"abc.caf", "abc"},
        {".caf", ".caf"},
        {"a.caf", "a"},
        {"abc.mp3", "abc.mp3"},
        {"abc.CAF", "abc.CAF"},
        {"x.caf.caf", "x.caf"},
        {"默认.caf", "默认"},
        {"默认", "默认"},
        {"caf", "caf"},
        {"", ""},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utility::readableNameForCafFile(c.name), c.shown) << c.name.value_or("<absent>");
    }
}

struct SameCase {
    std::optional<std::string> a;
    std::optional<std::string> b;
    bool same;
};

// sameTones compares display forms, so "abc" matches "abc.caf" but not "ABC" or "abc.caf.caf".
// Both ".caf" and "" are their own display forms and differ. An absent side always gives false,
// even when both are absent.
TEST(UtilityNamesTest, TwoNamesAreOneToneWhenTheirDisplayFormsAreEqual) {
    const SameCase cases[] = {
        {"abc", "abc.caf", true},
        {"abc.caf", "abc", true},
        {"abc.caf", "abc.caf", true},
        {"默认", "默认.caf", true},
        {"abc", "ABC", false},
        {"abc", "abc.CAF", false},
        {".caf", "", false},
        {"abc", "abc.caf.caf", false},
        {std::nullopt, "abc", false},
        {"abc", std::nullopt, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utility::sameTones(c.a, c.b), c.same)
            << c.a.value_or("<absent>") << " / " << c.b.value_or("<absent>");
    }
}

// ---- locating the messenger -----------------------------------------------------------------

struct LocateCase {
    const char* version;
    bool messenger;
    bool legacyMessenger;
    // Which bundle is found: 0 none, 1 the 8.0 root's, 2 the older root's.
    int found;
};

// From 8.0 on only the new root is scanned, and before that only the old one, so a bundle under
// the other root is ignored. For example, 7.1 with only a new-root bundle finds nothing, and so
// does 8.1 with only a legacy bundle.
TEST(UtilityLoadTest, TheSystemVersionChoosesTheRootThatIsScanned) {
    const LocateCase cases[] = {
        {"8.1", true, false, 1},   {"8.0", true, false, 1},  {"9.3.5", true, true, 1},
        {"7.1.2", false, true, 2}, {"5.1", true, true, 2},   {"7.1", true, false, 0},
        {"8.1", false, true, 0},   {"8.1", false, false, 0},
    };
    for (const auto& c : cases) {
        // A fresh device is built for each case, and load runs after it so the scan sees that
        // case's layout.
        TestDevice::Options options{.messenger = c.messenger, .legacyMessenger = c.legacyMessenger};
        options.settings.systemVersion = c.version;
        TestDevice dev(options);
        Utility::load();
        std::optional<std::string> expected;
        if (c.found == 1) {
            expected = dev.messengerBundle();
        } else if (c.found == 2) {
            expected = dev.legacyMessengerBundle();
        }
        EXPECT_EQ(Utility::wechatDirPath(), expected)
            << c.version << " " << c.messenger << " " << c.legacyMessenger;
    }
}

// "1-first" is written after "2-second" yet wins, and the unrelated app and the loose file are
// skipped.
TEST(UtilityLoadTest, TheFirstEntryInListingOrderThatHoldsTheBundleWins) {
    TestDevice dev;
    dev.writeFile(kNewRoot + "0-other/Other.app/Info.plist", "x");
    dev.writeFile(kNewRoot + "2-second/MicroMessenger.app/in.caf", "2");
    dev.writeFile(kNewRoot + "1-first/MicroMessenger.app/in.caf", "1");
    dev.writeFile(kNewRoot + "loose-file", "not a folder");
    Utility::load();
    EXPECT_EQ(Utility::wechatDirPath(), kNewRoot + "1-first/MicroMessenger.app");
}

// Removing the whole Containers tree leaves nothing to scan, so the path stays absent.
TEST(UtilityLoadTest, AMissingRootLeavesThePathAbsent) {
    TestDevice dev;
    std::filesystem::remove_all(dev.hostPath("/var/mobile/Containers"));
    Utility::load();
    EXPECT_FALSE(Utility::wechatDirPath());
}

// ---- installing -----------------------------------------------------------------------------

class UtilityInstallTest : public testing::Test {
protected:
    // The order matters: StoreManager::load prepares the tones directory, Utility::load locates
    // the bundle, and only then is in.caf's path known. original must be non-empty so that later
    // checks can tell it apart from a replaced or missing file.
    void SetUp() override {
        StoreManager::load();
        Utility::load();
        ASSERT_TRUE(Utility::wechatDirPath());
        inCaf = *Utility::wechatDirPath() + "/in.caf";
        original = dev.readFile(inCaf).value_or("");
        ASSERT_FALSE(original.empty());
    }

    // Lists the bundle's entry names so tests can assert that no temporary file is left beside
    // in.caf.
    std::vector<std::string> bundleEntries() {
        std::vector<std::string> names;
        for (const auto& e :
             std::filesystem::directory_iterator(dev.hostPath(*Utility::wechatDirPath()))) {
            names.push_back(e.path().filename().string());
        }
        return names;
    }

    // SetUp asserts that the bundle is found, so the device must have a messenger.
    TestDevice dev{{.messenger = true}};
    std::string inCaf;
    std::string original;
};

TEST_F(UtilityInstallTest, SelectingADownloadedToneCopiesItOverInCafAndRecordsTheName) {
    // The NUL and the 0x01 byte after the "caff" magic check that the copy is byte-exact; the
    // explicit length 14 keeps the NUL in the string.
    const std::string bytes("caff\0\x01tone-abc", 14);
    dev.writeFile(kTones + "abc.caf", bytes);
    ASSERT_TRUE(Utility::selectTone("abc"));
    EXPECT_EQ(dev.readFile(inCaf), bytes);
    EXPECT_EQ(dev.readFile(kTones + "abc.caf"), bytes) << "the tone stays downloaded";
    EXPECT_EQ(storedSelection(), "abc") << "recorded as passed, without .caf";
    EXPECT_TRUE(Utility::isCurrentSelectedTone("abc.caf"));
    EXPECT_EQ(Utility::readableCurrentSelectedTone(), "abc");
    EXPECT_EQ(bundleEntries(), std::vector<std::string>{"in.caf"}) << "no temporary file left";

    // The record is on storage at once.
    NSUserDefaults::resetStandardUserDefaultsForTesting();
    // Resetting the standard defaults drops whatever was held in memory, so this read only passes
    // if the record was written to storage.
    EXPECT_EQ(Utility::currentSelectedTone(), "abc");
}

TEST_F(UtilityInstallTest, ANameWithTheSuffixIsRecordedWithIt) {
    dev.writeFile(kTones + "x.caf", "caff x");
    ASSERT_TRUE(Utility::selectTone("x.caf"));
    EXPECT_EQ(storedSelection(), "x.caf");
    EXPECT_EQ(dev.readFile(inCaf), "caff x");
}

// Bad names, an absent source and a folder used as the source through selectToneImpl must all fail
// without changing in.caf, the record or the bundle's entries.
TEST_F(UtilityInstallTest, WithoutTheSourceNothingChanges) {
    EXPECT_FALSE(Utility::selectTone("abc"));
    for (const char* bad : {"", ".", "..", "a/b"}) {
        EXPECT_FALSE(Utility::selectTone(bad)) << bad;
    }
    EXPECT_FALSE(Utility::selectToneImpl("abc", std::nullopt));
    EXPECT_FALSE(Utility::selectToneImpl("abc", std::string("/var/mobile/Documents")))
        << "a folder is no tone";
    EXPECT_EQ(dev.readFile(inCaf), original);
    EXPECT_FALSE(storedSelection());
    EXPECT_EQ(bundleEntries(), std::vector<std::string>{"in.caf"});
}

// A failed selection leaves the earlier tone in in.caf and the earlier record in place.
TEST_F(UtilityInstallTest, AFailedInstallationKeepsTheEarlierSelection) {
    dev.writeFile(kTones + "first.caf", "caff first");
    ASSERT_TRUE(Utility::selectTone("first"));
    EXPECT_FALSE(Utility::selectTone("missing"));
    EXPECT_EQ(storedSelection(), "first");
    EXPECT_EQ(dev.readFile(inCaf), "caff first");
}

// The device as the test's, which also shows each write of the selection record to the test
// first: by then the tone is copied into the messenger and in.caf is not yet replaced. The
// test sees the messenger's files at that moment and may refuse the write (a full disk).
class RecordWatchingDevice : public platform::DeviceHost {
public:
    using Watch = std::function<bool()>; // false refuses the write
    // records_ is the host folder of the preferences files, and a write into it is the selection
    // record.
    RecordWatchingDevice(TestDevice& dev, Watch watch)
        : device_(dev.device()), records_(dev.hostPath("/var/mobile/Library/Preferences")),
          watch_(std::move(watch)) {}

    // A write whose file sits directly in the preferences folder first calls watch_. If watch_
    // returns false, zero writable bytes are reported, so the write fails as on a full disk. All
    // other writes, and approved ones, get the wrapped device's own limit.
    uint64_t writableBytes(const std::filesystem::path& file, uint64_t bytes) override {
        if (file.parent_path() == records_ && !watch_()) {
            return 0;
        }
        return device_.writableBytes(file, bytes);
    }
    // The remaining overrides pass through to the wrapped device unchanged.
    std::optional<std::filesystem::path> hostPath(std::string_view path) const override {
        return device_.hostPath(path);
    }
    const platform::DeviceSettings& settings() const override { return device_.settings(); }
    double now() const override { return device_.now(); }
    int runCommand(const std::string& command) override { return device_.runCommand(command); }
    void openURL(const std::string& url) override { device_.openURL(url); }
    void recordLog(const std::string& line) override { device_.recordLog(line); }
    void recordSound(platform::SoundKind kind, const std::string& source) override {
        device_.recordSound(kind, source);
    }
    void recordPost(const std::string& platformId, const std::string& text,
                    const std::string& imageName) override {
        device_.recordPost(platformId, text, imageName);
    }

private:
    // A reference into the TestDevice, so this wrapper must not outlive it.
    host::DeviceRoot& device_;
    std::filesystem::path records_;
    Watch watch_;
};

// The messenger bundle's files and their bytes.
std::map<std::string, std::string> messengerFiles(TestDevice& dev) {
    // Maps each bundle entry name to its bytes, with an unreadable entry recorded as empty.
    std::map<std::string, std::string> files;
    for (const auto& e :
         std::filesystem::directory_iterator(dev.hostPath(*Utility::wechatDirPath()))) {
        const std::string name = e.path().filename().string();
        files[name] = dev.readFile(*Utility::wechatDirPath() + "/" + name).value_or("");
    }
    return files;
}

// The watch takes a snapshot of the bundle at the record write and refuses that write. At that
// moment the bundle must hold the untouched in.caf and a complete copy of the new tone. After the
// refusal the copy is gone, in.caf is unchanged and no record exists.
TEST_F(UtilityInstallTest, AFailureBetweenTheCopyAndTheRenameLeavesTheOldInCaf) {
    dev.writeFile(kTones + "abc.caf", "caff new tone");
    std::vector<std::map<std::string, std::string>> seen;
    platform::setDeviceHost(std::make_shared<RecordWatchingDevice>(dev, [&] {
        seen.push_back(messengerFiles(dev));
        return false;
    }));
    EXPECT_FALSE(Utility::selectTone("abc"));
    // Restores the test's own device host so that the retry below writes normally.
    platform::setDeviceHost(dev.devicePtr());

    ASSERT_FALSE(seen.empty());
    ASSERT_EQ(seen[0].size(), 2u) << "the copy is made inside the messenger bundle";
    EXPECT_EQ(seen[0]["in.caf"], original);
    for (const auto& [name, bytes] : seen[0]) {
        EXPECT_EQ(bytes, name == "in.caf" ? original : "caff new tone") << name;
    }
    EXPECT_EQ(dev.readFile(inCaf), original);
    EXPECT_FALSE(storedSelection());
    EXPECT_EQ(bundleEntries(), std::vector<std::string>{"in.caf"});

    // The next installation is not hindered by what the failed one left.
    EXPECT_TRUE(Utility::selectTone("abc"));
    EXPECT_EQ(dev.readFile(inCaf), "caff new tone");
}

TEST_F(UtilityInstallTest, InCafStaysUntilACompleteCopyReplacesIt) {
    // A 100004-byte tone makes a partial copy easy to detect. The single approved record write
    // must see the whole tone in the temporary file while in.caf still holds the original.
    const std::string big = "caff" + std::string(100000, 'z');
    dev.writeFile(kTones + "abc.caf", big);
    std::vector<std::map<std::string, std::string>> seen;
    platform::setDeviceHost(std::make_shared<RecordWatchingDevice>(dev, [&] {
        seen.push_back(messengerFiles(dev));
        return true;
    }));
    const bool selected = Utility::selectTone("abc");
    platform::setDeviceHost(dev.devicePtr());

    ASSERT_TRUE(selected);
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].size(), 2u);
    EXPECT_EQ(seen[0]["in.caf"], original) << "in.caf was gone before its replacement";
    for (const auto& [name, bytes] : seen[0]) {
        if (name != "in.caf") {
            EXPECT_EQ(bytes, big) << "the copy was not complete before the rename";
        }
    }
    EXPECT_EQ(dev.readFile(inCaf), big);
    EXPECT_EQ(bundleEntries(), std::vector<std::string>{"in.caf"});
}

TEST_F(UtilityInstallTest, AStaleTemporaryFromAnInterruptedRunIsNoObstacle) {
    // A leftover temporary under the installer's name must neither block the install nor remain
    // afterwards.
    dev.writeFile(*Utility::wechatDirPath() + "/.in.caf.installing", "stale");
    dev.writeFile(kTones + "abc.caf", "caff fresh");
    ASSERT_TRUE(Utility::selectTone("abc"));
    EXPECT_EQ(dev.readFile(inCaf), "caff fresh");
    EXPECT_EQ(bundleEntries(), std::vector<std::string>{"in.caf"});
}

TEST_F(UtilityInstallTest, AFileThatIsNoCoreAudioFileIsNeverGivenToTheMessenger) {
    dev.writeFile(kTones + "good.caf", "caff good");
    ASSERT_TRUE(Utility::selectTone("good"));
    // None of these bodies starts with "caff": a WAV header, an HTML page, a short prefix and an
    // empty file. None may replace in.caf or change the record.
    for (const char* bytes : {"RIFF....WAVEfmt ", "<html>not found</html>", "caf", ""}) {
        dev.writeFile(kTones + "bad.caf", bytes);
        EXPECT_FALSE(Utility::selectTone("bad")) << bytes;
    }
    EXPECT_EQ(dev.readFile(inCaf), "caff good");
    EXPECT_EQ(storedSelection(), "good");
    EXPECT_EQ(bundleEntries(), std::vector<std::string>{"in.caf"});
}

// A full disk at each write an installation makes: the copy into the messenger, then the
// record of the selection.
TEST_F(UtilityInstallTest, AFullDiskLosesNothing) {
    // The tone is 5004 bytes. Limits of 0 and 100 bytes leave no room for the copy, while exactly
    // 5004 lets the copy fit but leaves nothing for the writes after it.
    const std::string tone = "caff" + std::string(5000, 't');
    dev.writeFile(kTones + "first.caf", "caff first");
    ASSERT_TRUE(Utility::selectTone("first"));
    // Snapshots of the defaults file and the backup, taken after a good selection; every failed
    // attempt must leave both byte-identical.
    const auto defaultsFile = dev.readFile(NSUserDefaults::standardUserDefaults()->devicePath());
    const auto backup = dev.readFile(Utility::originalToneBackupPath());
    dev.writeFile(kTones + "next.caf", tone);

    for (uint64_t room : {uint64_t{0}, uint64_t{100}, uint64_t{tone.size()}}) {
        SCOPED_TRACE(room);
        dev.device().setFreeBytes(room);
        EXPECT_FALSE(Utility::selectTone("next"));
        // Lifts the limit before checking, so the reads and the later retry are not constrained.
        dev.device().setFreeBytes(std::nullopt);
        EXPECT_EQ(dev.readFile(inCaf), "caff first");
        EXPECT_EQ(storedSelection(), "first");
        EXPECT_EQ(dev.readFile(NSUserDefaults::standardUserDefaults()->devicePath()), defaultsFile);
        EXPECT_EQ(dev.readFile(Utility::originalToneBackupPath()), backup);
        EXPECT_EQ(dev.readFile(kTones + "next.caf"), tone);
        EXPECT_EQ(bundleEntries(), std::vector<std::string>{"in.caf"});
        NSUserDefaults::resetStandardUserDefaultsForTesting(); // as the next run reads it
        EXPECT_EQ(Utility::currentSelectedTone(), "first");
    }
    // With space back, the same tone installs, which shows that the failed attempts left nothing
    // in the way.
    ASSERT_TRUE(Utility::selectTone("next"));
    EXPECT_EQ(dev.readFile(inCaf), tone);
}

// The backup is taken from in.caf only while none exists, so the second selection must not
// overwrite it with tone a.
TEST_F(UtilityInstallTest, TheMessengersOwnToneIsKeptOnceAndNeverOverwritten) {
    const std::string backup = Utility::originalToneBackupPath();
    EXPECT_EQ(backup, "/var/mobile/Library/Chimora/original-in.caf");
    EXPECT_FALSE(dev.exists(backup));
    dev.writeFile(kTones + "a.caf", "caff tone a");
    dev.writeFile(kTones + "b.caf", "caff tone b");

    ASSERT_TRUE(Utility::selectTone("a"));
    EXPECT_EQ(dev.readFile(backup), original);
    ASSERT_TRUE(Utility::selectTone("b"));
    EXPECT_EQ(dev.readFile(backup), original) << "not replaced by the tone installed before";
    EXPECT_EQ(dev.readFile(inCaf), "caff tone b");
}

// With no in.caf to keep, the install still succeeds and creates no backup.
TEST_F(UtilityInstallTest, AnInstallationIntoABundleWithoutInCafKeepsNothing) {
    std::filesystem::remove(dev.hostPath(inCaf));
    dev.writeFile(kTones + "a.caf", "caff tone a");
    ASSERT_TRUE(Utility::selectTone("a"));
    EXPECT_EQ(dev.readFile(inCaf), "caff tone a");
    EXPECT_FALSE(dev.exists(Utility::originalToneBackupPath()));
}

// The original cannot be saved, so the install is refused rather than lose it, and in.caf and the
// record stay unchanged.
TEST_F(UtilityInstallTest, WhenTheOriginalCannotBeKeptInCafIsNotReplaced) {
    // Library/Chimora is taken by a file, so no copy can be made under it.
    dev.writeFile("/var/mobile/Library/Chimora", "in the way");
    dev.writeFile(kTones + "a.caf", "caff tone a");
    EXPECT_FALSE(Utility::selectTone("a"));
    EXPECT_EQ(dev.readFile(inCaf), original);
    EXPECT_FALSE(storedSelection());
}

// resetTone copies the default tone from the app bundle into in.caf and records its name without
// ".caf". The backup still holds the messenger's original.
TEST_F(UtilityInstallTest, ResetInstallsTheDefaultToneUnderItsBareName) {
    dev.writeFile(kTones + "a.caf", "caff tone a");
    ASSERT_TRUE(Utility::selectTone("a"));
    ASSERT_TRUE(Utility::resetTone());
    auto defaultTone = dev.readFile("/Applications/Chimora.app/默认.caf");
    ASSERT_TRUE(defaultTone);
    EXPECT_EQ(dev.readFile(inCaf), defaultTone);
    EXPECT_EQ(storedSelection(), "默认");
    EXPECT_TRUE(Utility::isCurrentSelectedTone("默认.caf"));
    EXPECT_EQ(dev.readFile(Utility::originalToneBackupPath()), original);
}

// ---- the current selection -------------------------------------------------------------------

TEST(UtilitySelectionTest, AnUnsetSelectionReadsAsTheDefaultAndIsThenStored) {
    // With no record, currentSelectedTone returns the default name with its suffix and stores it.
    // Matching then works with or without ".caf", and an absent name never matches.
    TestDevice dev;
    EXPECT_FALSE(storedSelection());
    EXPECT_EQ(Utility::currentSelectedTone(), "默认.caf");
    EXPECT_EQ(storedSelection(), "默认.caf");
    EXPECT_TRUE(Utility::isCurrentSelectedTone("默认"));
    EXPECT_TRUE(Utility::isCurrentSelectedTone("默认.caf"));
    EXPECT_FALSE(Utility::isCurrentSelectedTone("abc"));
    EXPECT_FALSE(Utility::isCurrentSelectedTone(std::nullopt));
    EXPECT_EQ(Utility::readableCurrentSelectedTone(), "默认");
}

TEST(UtilitySelectionTest, AStoredSelectionIsReadBackUnchanged) {
    TestDevice dev;
    // A record set directly is returned exactly as stored, without ".caf" added, and matching is
    // case-sensitive.
    NSUserDefaults::standardUserDefaults()->setObject("Bell", Utility::kCurrentSelectedToneKey);
    EXPECT_EQ(Utility::currentSelectedTone(), "Bell");
    EXPECT_TRUE(Utility::isCurrentSelectedTone("Bell.caf"));
    EXPECT_FALSE(Utility::isCurrentSelectedTone("bell"));
}

// ---- no messenger ---------------------------------------------------------------------------

TEST(UtilityNoMessengerTest, EveryInstallationFailsAndNoFileIsTouched) {
    // Without a messenger bundle, both install and reset fail before touching anything: no record
    // is written, no backup is made and not even the backup folder is created.
    TestDevice dev;
    StoreManager::load();
    Utility::load();
    ASSERT_FALSE(Utility::wechatDirPath());
    dev.writeFile(kTones + "abc.caf", "abc");
    EXPECT_FALSE(Utility::selectTone("abc"));
    EXPECT_FALSE(Utility::resetTone());
    EXPECT_FALSE(storedSelection());
    EXPECT_EQ(dev.readFile(kTones + "abc.caf"), "abc");
    EXPECT_FALSE(dev.exists(Utility::originalToneBackupPath()));
    EXPECT_FALSE(dev.exists("/var/mobile/Library/Chimora"));
}

TEST(UtilityResetTest, WithoutTheDefaultToneResourceTheResetFails) {
    // mkdtemp replaces the trailing XXXXXX in place, so it needs the string's own writable buffer.
    std::string bare = (std::filesystem::temp_directory_path() / "chimora-bundle-XXXXXX").string();
    ASSERT_NE(::mkdtemp(bare.data()), nullptr);
    {
        // The app bundle is an empty temporary folder, so the default tone resource is missing.
        // The inner scope destroys the TestDevice before the folder is removed.
        TestDevice dev({.messenger = true, .appBundle = bare});
        Utility::load();
        const std::string inCaf = dev.messengerBundle() + "/in.caf";
        const auto before = dev.readFile(inCaf);
        EXPECT_FALSE(Utility::resetTone());
        EXPECT_EQ(dev.readFile(inCaf), before);
        EXPECT_FALSE(storedSelection());
    }
    std::filesystem::remove_all(bare);
}

} // namespace
