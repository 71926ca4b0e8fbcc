// Writes on a device whose storage runs out, and writers racing for one name: whatever was
// there before stays whole, and a failure is a plain "no".
#include "platform/foundation/DeviceFiles.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::TestDevice;
namespace fs = std::filesystem;

// A device-side path; dev.hostPath maps it to the real folder behind the test device.
const std::string kDir = "/var/mobile/Documents/";

class DeviceStorageTest : public testing::Test {
protected:
    // Lists the names in a device folder, sorted so the comparisons do not depend on directory
    // order.
    std::vector<std::string> entries(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dev.hostPath(dir))) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // dev is declared before fm and members initialize in declaration order, so the device exists
    // by the time defaultManager is called.
    TestDevice dev;
    std::shared_ptr<NSFileManager> fm = NSFileManager::defaultManager();
};

TEST_F(DeviceStorageTest, AWriteTakesWhatTheStorageHasLeftThenFailsWithNoSpace) {
    const fs::path file = dev.hostPath(kDir + "raw");
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // Caps what the device accepts at five more bytes.
    dev.device().setFreeBytes(5);
    // "abc" fits in the 5 bytes and leaves 2.
    EXPECT_TRUE(platform::writeToDevice(fd, file, "abc"));
    errno = 0;
    // Only "de" of "defg" fits, so the call fails, sets errno to ENOSPC, and leaves the partial
    // bytes in the file.
    EXPECT_FALSE(platform::writeToDevice(fd, file, "defg"));
    EXPECT_EQ(errno, ENOSPC);
    // With no space left, even a single byte fails.
    EXPECT_FALSE(platform::writeToDevice(fd, file, "h"));
    ::close(fd);
    // The three bytes of the first write plus the two that fit from the second make "abcde".
    EXPECT_EQ(dev.readFile(kDir + "raw"), "abcde");
}

TEST_F(DeviceStorageTest, AFileThatCannotBeWrittenWholeLeavesTheOldOneAndNoLeftovers) {
    dev.writeFile(kDir + "tone.caf", "old contents");
    // Four bytes is less than the new contents need, so both whole-file writes must fail.
    dev.device().setFreeBytes(4);
    EXPECT_FALSE(fm->createFileAtPath(kDir + "tone.caf", "new and longer contents"));
    EXPECT_FALSE(fm->createFileAtPath(kDir + "fresh.caf", "new and longer contents"));
    EXPECT_EQ(dev.readFile(kDir + "tone.caf"), "old contents");
    EXPECT_FALSE(dev.exists(kDir + "fresh.caf"));
    // The failed writes leave no temporary files beside the target.
    EXPECT_EQ(entries(kDir), std::vector<std::string>{"tone.caf"});

    // std::nullopt lifts the limit.
    dev.device().setFreeBytes(std::nullopt);
    EXPECT_TRUE(fm->createFileAtPath(kDir + "tone.caf", "new and longer contents"));
    EXPECT_EQ(dev.readFile(kDir + "tone.caf"), "new and longer contents");
}

TEST_F(DeviceStorageTest, ACopyThatRunsOutOfSpaceLeavesNothingAtTheDestination) {
    const std::string big(200000, 'b');
    dev.writeFile(kDir + "source.caf", big);
    // Only half of the source's 200000 bytes fits, so the copy fails partway through.
    dev.device().setFreeBytes(100000);
    EXPECT_FALSE(fm->copyItemAtPath(kDir + "source.caf", kDir + "copy.caf"));
    EXPECT_FALSE(dev.exists(kDir + "copy.caf"));
    EXPECT_EQ(dev.readFile(kDir + "source.caf"), big);

    dev.device().setFreeBytes(std::nullopt);
    EXPECT_TRUE(fm->copyItemAtPath(kDir + "source.caf", kDir + "copy.caf"));
    EXPECT_EQ(dev.readFile(kDir + "copy.caf"), big);
}

TEST_F(DeviceStorageTest, UserDefaultsThatCannotBeStoredKeepTheStoredSetAndSayNo) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setObject("first.caf", "current_selected_tone");
    ASSERT_TRUE(defaults->synchronize());
    // Keeps the stored bytes so they can be compared after the failed save.
    const auto stored = dev.readFile(defaults->devicePath());
    ASSERT_TRUE(stored);

    // Zero free bytes make any save fail.
    dev.device().setFreeBytes(0);
    defaults->setObject("second.caf", "current_selected_tone");
    EXPECT_FALSE(defaults->synchronize());
    EXPECT_EQ(dev.readFile(defaults->devicePath()), stored);

    // What reached storage is what a new run reads.
    NSUserDefaults::resetStandardUserDefaultsForTesting();
    // A fresh shared instance reads from storage, which still holds first.caf rather than the
    // unsaved second.caf.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey("current_selected_tone"),
              "first.caf");

    dev.device().setFreeBytes(std::nullopt);
    // Once the limit is lifted, a save succeeds and the next fresh instance reads it back.
    NSUserDefaults::standardUserDefaults()->setObject("third.caf", "current_selected_tone");
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->synchronize());
    NSUserDefaults::resetStandardUserDefaultsForTesting();
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey("current_selected_tone"),
              "third.caf");
}

TEST_F(DeviceStorageTest, WritingWithoutOverwritingNeverReplaces) {
    // NSDataWritingWithoutOverwriting makes the write fail if anything already has that name.
    EXPECT_TRUE(fm->createFileAtPath(kDir + "a.caf", "first", NSDataWritingWithoutOverwriting));
    EXPECT_FALSE(fm->createFileAtPath(kDir + "a.caf", "second", NSDataWritingWithoutOverwriting));
    EXPECT_EQ(dev.readFile(kDir + "a.caf"), "first");
    fs::create_directories(dev.hostPath(kDir + "folder.caf"));
    // An existing folder counts as an item with that name, so no file replaces it.
    EXPECT_FALSE(fm->createFileAtPath(kDir + "folder.caf", "x", NSDataWritingWithoutOverwriting));
    EXPECT_EQ(entries(kDir), (std::vector<std::string>{"a.caf", "folder.caf"}));
}

TEST_F(DeviceStorageTest, OfWritersRacingForOneNameExactlyOneSucceeds) {
    // Eight writers over thirty rounds, each round writing to its own name.
    constexpr int kWriters = 8;
    for (int round = 0; round < 30; ++round) {
        const std::string path = kDir + "race" + std::to_string(round) + ".caf";
        std::atomic<int> ready{0};
        std::vector<int> won(kWriters, 0);
        std::vector<std::thread> writers;
        for (int i = 0; i < kWriters; ++i) {
            // Each thread counts itself in and waits until all have arrived, so the create calls
            // start as close together as possible.
            writers.emplace_back([&, i] {
                ++ready;
                while (ready < kWriters) {
                    std::this_thread::yield(); // more writers than cores: let the others arrive
                }
                // Each writer's 20000 bytes are all one letter, so the file's contents show which
                // writer won and that no other writer's bytes got mixed in.
                won[static_cast<size_t>(i)] =
                    fm->createFileAtPath(path, std::string(20000, static_cast<char>('A' + i)),
                                         NSDataWritingWithoutOverwriting);
            });
        }
        for (auto& t : writers) {
            t.join();
        }
        int winners = 0, winner = -1;
        for (int i = 0; i < kWriters; ++i) {
            if (won[static_cast<size_t>(i)]) {
                ++winners;
                winner = i;
            }
        }
        ASSERT_EQ(winners, 1) << "round " << round;
        // The file must hold only the winner's letter, all 20000 bytes of it.
        EXPECT_EQ(dev.readFile(path), std::string(20000, static_cast<char>('A' + winner)));
    }
    // Every name left in the folder must be a race file, so no losing writer leaves a temporary
    // file behind.
    for (const auto& name : entries(kDir)) {
        EXPECT_EQ(name.rfind("race", 0), 0u) << "left behind: " << name;
    }
}

#ifndef NDEBUG
TEST(MainThreadAssertionDeathTest, ACallOffTheMainThreadStopsTheProgram) {
    // The current thread becomes the main thread, so the assertion passes here and fails on any
    // other thread.
    RunLoop::main().adoptCurrentThreadAsMain();
    CHIMORA_ASSERT_MAIN_THREAD(); // the main thread passes
    // The assertion on a new thread must end the process with this message; the test is built only
    // when NDEBUG is not defined.
    EXPECT_DEATH(std::thread([] { CHIMORA_ASSERT_MAIN_THREAD(); }).join(),
                 "called off the main thread");
}
#endif

} // namespace
