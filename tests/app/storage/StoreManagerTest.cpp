/*
 * Exercises the static StoreManager API against a TestDevice, whose hostPath maps device paths to
 * real host files for three folders: the downloaded tones directory, the pretones directory that
 * previews store into, and the tones cache. Before each fixture test, SetUp runs
 * StoreManager::load so that all three directories exist. Tests then seed files with writeFile,
 * call StoreManager, and check the result two ways: through its own listing calls and by reading
 * the host files directly. Some tests delete a directory to see how listing, clearing and loading
 * behave when there is nothing to read. The last tests check a list of names that every operation
 * must refuse.
 */
#include "app/storage/StoreManager.h"
#include "tests/support/TestDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// These are device-side paths without a trailing slash, so tests append "/" and the name
// themselves.
const std::string kTones = "/var/mobile/Documents/tones";
const std::string kPretones = "/var/mobile/Documents/pretones";
const std::string kCache = "/var/mobile/Library/Caches/tones";

class StoreManagerTest : public testing::Test {
protected:
    // dev is built with the fixture before SetUp runs, so each test starts with the three
    // directories present on its own device.
    void SetUp() override { StoreManager::load(); }

    // Deletes the host copy of a device directory and everything in it, leaving the directory
    // missing until load runs again.
    void removeDir(const std::string& devicePath) {
        std::filesystem::remove_all(dev.hostPath(devicePath));
    }

    testsupport::TestDevice dev;
};

TEST_F(StoreManagerTest, DirectoriesLieUnderDocumentsAndLibraryCaches) {
    EXPECT_EQ(StoreManager::getPathForDocumentsTonesDir(), kTones);
    EXPECT_EQ(StoreManager::getPathForDocumentsPretonesDir(), kPretones);
    EXPECT_EQ(StoreManager::getPathForTonesCacheDir(), kCache);
}

// A second load must recreate the removed pretones directory without touching the tones directory
// or the file already in it.
TEST_F(StoreManagerTest, LoadCreatesMissingDirectoriesAndKeepsExistingOnes) {
    for (const auto& dir : {kTones, kPretones, kCache}) {
        EXPECT_TRUE(std::filesystem::is_directory(dev.hostPath(dir))) << dir;
    }
    dev.writeFile(kTones + "/keep.caf", "k");
    removeDir(kPretones);
    StoreManager::load();
    EXPECT_TRUE(std::filesystem::is_directory(dev.hostPath(kPretones)));
    EXPECT_EQ(dev.readFile(kTones + "/keep.caf"), "k");
}

struct FullNameCase {
    std::string name;
    std::optional<std::string> full;
};

// Each case pairs an input with the expected full name, and nullopt means the name is refused.
// Only an exact lowercase ".caf" ending counts as already present, so "abc.CAF" gains a second
// suffix.
TEST_F(StoreManagerTest, FullToneFileNameAddsTheSuffixCaseSensitively) {
    const FullNameCase cases[] = {
        {"abc", "abc.caf"},   {"abc.caf", "abc.caf"}, {"abc.CAF", "abc.CAF.caf"},
        {"默认", "默认.caf"}, {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoreManager::fullToneFileName(c.name), c.full) << c.name;
    }
}

TEST_F(StoreManagerTest, DownloadedNamesAreTheCafEntriesOfTheTonesDirectory) {
    EXPECT_THAT(StoreManager::getDownloadedFileNames(), IsEmpty());
    EXPECT_EQ(StoreManager::getDownloadedFileCount(), 0);

    // Only names ending exactly in lowercase ".caf" count, so "y.mp3", "z.caf.part" and "A.CAF"
    // are skipped. Files in the pretones and cache directories are not looked at either, which
    // leaves a count of 2.
    for (const char* name : {"x.caf", "y.mp3", "z.caf.part", "A.CAF", "w.caf"}) {
        dev.writeFile(kTones + "/" + name, "data");
    }
    dev.writeFile(kPretones + "/p.caf", "data");
    dev.writeFile(kCache + "/q.caf", "data");
    EXPECT_THAT(StoreManager::getDownloadedFileNames(), UnorderedElementsAre("x.caf", "w.caf"));
    EXPECT_EQ(StoreManager::getDownloadedFileCount(), 2);
}

// A missing tones directory reads as an empty list and a zero count, not as a failure.
TEST_F(StoreManagerTest, DownloadedNamesOfAMissingDirectoryAreEmpty) {
    removeDir(kTones);
    EXPECT_THAT(StoreManager::getDownloadedFileNames(), IsEmpty());
    EXPECT_EQ(StoreManager::getDownloadedFileCount(), 0);
}

TEST_F(StoreManagerTest, RemoveFileRemovesTheFullNameFromTheTonesDirectoryOnly) {
    dev.writeFile(kTones + "/abc.caf", "a");
    dev.writeFile(kPretones + "/abc.caf", "p");
    EXPECT_TRUE(StoreManager::removeFile("abc"));
    EXPECT_FALSE(dev.exists(kTones + "/abc.caf"));
    EXPECT_TRUE(dev.exists(kPretones + "/abc.caf"));

    // The second removal fails because the file is already gone, and the empty name is refused
    // before any path is built.
    EXPECT_FALSE(StoreManager::removeFile("abc")); // already gone
    EXPECT_FALSE(StoreManager::removeFile(""));
}

// Unlike the downloaded list, every entry counts whatever its extension. An unreadable directory
// gives nullopt, which the tests tell apart from an empty list.
TEST_F(StoreManagerTest, PretonedNamesAreEveryEntryAndAbsentWithoutTheDirectory) {
    EXPECT_THAT(StoreManager::getPretonedFileNames(), testing::Optional(IsEmpty()));
    dev.writeFile(kPretones + "/a.caf", "1");
    dev.writeFile(kPretones + "/b.mp3", "2");
    EXPECT_THAT(StoreManager::getPretonedFileNames(),
                testing::Optional(UnorderedElementsAre("a.caf", "b.mp3")));
    removeDir(kPretones);
    EXPECT_EQ(StoreManager::getPretonedFileNames(), std::nullopt);
}

TEST_F(StoreManagerTest, ClearCacheEmptiesThePretonesAndNothingElse) {
    // An already empty pretones directory still counts as success.
    EXPECT_TRUE(StoreManager::clearCache()); // nothing to remove

    dev.writeFile(kPretones + "/a.caf", "1");
    dev.writeFile(kPretones + "/sub/b.caf", "2");
    dev.writeFile(kTones + "/t.caf", "t");
    dev.writeFile(kCache + "/t.caf.temp", "c");
    EXPECT_TRUE(StoreManager::clearCache());
    // The empty listing shows that the nested sub directory went too. The tones file and the cache
    // file must keep their bytes.
    EXPECT_THAT(StoreManager::getPretonedFileNames(), testing::Optional(IsEmpty()));
    EXPECT_EQ(dev.readFile(kTones + "/t.caf"), "t");
    EXPECT_EQ(dev.readFile(kCache + "/t.caf.temp"), "c");

    removeDir(kPretones);
    EXPECT_TRUE(StoreManager::clearCache()); // unreadable counts as nothing to do
}

TEST_F(StoreManagerTest, StorePretonesNeverOverwrites) {
    EXPECT_TRUE(StoreManager::storePretones(std::string("first"), "a.caf"));
    // A second store under an existing name fails and the first bytes stay. Absent data is refused
    // without creating a file.
    EXPECT_FALSE(StoreManager::storePretones(std::string("second"), "a.caf"));
    EXPECT_EQ(dev.readFile(kPretones + "/a.caf"), "first");

    EXPECT_FALSE(StoreManager::storePretones(std::nullopt, "b.caf"));
    EXPECT_FALSE(dev.exists(kPretones + "/b.caf"));
    EXPECT_TRUE(StoreManager::storePretones(std::string(), "empty.caf")); // empty data is data
}

// Six threads race to store different 30000-byte payloads under one name, and this repeats for 20
// names. Exactly one store may succeed, and the file must hold that thread's payload in full.
TEST_F(StoreManagerTest, OfTwoPreviewsStoringOneNameAtOnceOnlyTheFirstStays) {
    constexpr int kPreviews = 6;
    for (int round = 0; round < 20; ++round) {
        const std::string name = "same" + std::to_string(round) + ".caf";
        // ready works as a spin barrier: each thread increments it, then waits until all six have
        // arrived, so the stores start as close together as possible.
        std::atomic<int> ready{0};
        std::vector<int> stored(kPreviews, 0);
        std::vector<std::thread> previews;
        for (int i = 0; i < kPreviews; ++i) {
            previews.emplace_back([&, i] {
                ++ready;
                while (ready < kPreviews) {
                    std::this_thread::yield(); // more previews than cores: let the others arrive
                }
                // Each payload starts with "caff" and is filled with its own letter, from 'a' for
                // thread 0 to 'f' for thread 5, so the file's bytes identify the winner.
                stored[static_cast<size_t>(i)] = StoreManager::storePretones(
                    "caff" + std::string(30000, static_cast<char>('a' + i)), name);
            });
        }
        for (auto& t : previews) {
            t.join();
        }
        const auto first = std::find(stored.begin(), stored.end(), 1);
        ASSERT_EQ(std::count(stored.begin(), stored.end(), 1), 1) << name;
        // The winner's index maps back to its fill letter; for example, index 3 gives 'd'.
        const char fill = static_cast<char>('a' + (first - stored.begin()));
        EXPECT_EQ(dev.readFile(kPretones + "/" + name), "caff" + std::string(30000, fill));
    }
    // Exactly one entry per round means the losing writers left no partial or temporary files
    // behind.
    EXPECT_EQ(StoreManager::getPretonedFileNames()->size(), 20u) << "no partial files left";
}

TEST_F(StoreManagerTest, APretoneThatDoesNotFitLeavesNothing) {
    // With only 1000 free bytes against a 5004-byte payload, the store must fail and leave no
    // truncated file.
    dev.device().setFreeBytes(1000);
    EXPECT_FALSE(StoreManager::storePretones("caff" + std::string(5000, 'x'), "a.caf"));
    EXPECT_THAT(StoreManager::getPretonedFileNames(), testing::Optional(IsEmpty()));
}

// A plain TEST without the fixture, because only bytes are inspected and no device is needed.
TEST(StoreManagerToneFileTest, ToneFilesAreRecognisedByTheirMagic) {
    EXPECT_TRUE(StoreManager::isToneFileData(std::string("caff\0\1", 6)));
    EXPECT_TRUE(StoreManager::isToneFileData("caff"));
    // The check requires the exact, case-sensitive four bytes "caff" at the start. Shorter input,
    // other case or a leading space fails, while any trailing bytes, including NUL, are allowed.
    for (const char* bytes : {"", "caf", "CAFF", "RIFF", " caff", "<html>"}) {
        EXPECT_FALSE(StoreManager::isToneFileData(bytes)) << bytes;
    }
}

// The move keeps the file name and removes the source. It fails for a missing pretone and refuses
// to replace an existing tone, leaving both files as they were.
TEST_F(StoreManagerTest, MovePretoneKeepsTheNameAndNeverReplacesATone) {
    dev.writeFile(kPretones + "/a.caf", "pre");
    EXPECT_TRUE(StoreManager::movePretoneToTones("a.caf"));
    EXPECT_EQ(dev.readFile(kTones + "/a.caf"), "pre");
    EXPECT_FALSE(dev.exists(kPretones + "/a.caf"));

    EXPECT_FALSE(StoreManager::movePretoneToTones("missing.caf"));

    dev.writeFile(kPretones + "/b.caf", "new");
    dev.writeFile(kTones + "/b.caf", "old");
    EXPECT_FALSE(StoreManager::movePretoneToTones("b.caf"));
    EXPECT_EQ(dev.readFile(kPretones + "/b.caf"), "new");
    EXPECT_EQ(dev.readFile(kTones + "/b.caf"), "old");

    // No ".caf" completion: the pretone is looked up under the name as given.
    dev.writeFile(kPretones + "/c", "c");
    EXPECT_TRUE(StoreManager::movePretoneToTones("c"));
    EXPECT_TRUE(dev.exists(kTones + "/c"));
}

// Catalogue names come from the network; none of these may become a path.
const std::string kUnsafeNames[] = {
    "",
    ".",
    "..",
    "a/b.caf",
    "../x.caf",
    "/x.caf",
    "../../Library/x.caf",
    "sub/",
    std::string("a\0b.caf", 7),
};

// Every unsafe name must fail the name check and every operation. Afterwards the planted files
// must keep their contents and no pretone may exist.
TEST_F(StoreManagerTest, UnsafeNamesAreRefusedByEveryOperation) {
    // Bait in the places a traversal would reach.
    dev.writeFile("/var/mobile/Documents/x.caf", "outside");
    dev.writeFile(kTones + "/sub/keep.caf", "inside");
    // This is where "a\0b.caf" would land if it were cut at its NUL.
    dev.writeFile(kTones + "/a", "prefix of a NUL name");
    for (const auto& name : kUnsafeNames) {
        // PrintToString makes the empty name and the one holding a NUL visible in failure output.
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_FALSE(StoreManager::isSafeFileName(name));
        EXPECT_EQ(StoreManager::fullToneFileName(name), std::nullopt);
        EXPECT_FALSE(StoreManager::removeFile(name));
        EXPECT_FALSE(StoreManager::storePretones(std::string("evil"), name));
        EXPECT_FALSE(StoreManager::movePretoneToTones(name));
    }
    EXPECT_EQ(dev.readFile("/var/mobile/Documents/x.caf"), "outside");
    EXPECT_EQ(dev.readFile(kTones + "/sub/keep.caf"), "inside");
    EXPECT_EQ(dev.readFile(kTones + "/a"), "prefix of a NUL name");
    EXPECT_THAT(StoreManager::getPretonedFileNames(), testing::Optional(IsEmpty()));
}

TEST_F(StoreManagerTest, NamesThatOnlyLookOddAreAccepted) {
    // Leading dots, repeated dots, spaces and non-ASCII text are all accepted. Each name runs
    // through store, then move, then remove, so each step relies on the one before it succeeding.
    for (const std::string name : {"...caf", ".caf", "a..b.caf", " spaced name.caf", "默认.caf"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(StoreManager::isSafeFileName(name));
        EXPECT_TRUE(StoreManager::storePretones(std::string("x"), name));
        EXPECT_TRUE(StoreManager::movePretoneToTones(name));
        EXPECT_TRUE(StoreManager::removeFile(name));
    }
}

} // namespace
