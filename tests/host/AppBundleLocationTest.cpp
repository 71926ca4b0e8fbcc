/*
 * Tests how host::findAppBundle locates the app bundle from a program path, using a fresh
 * temporary folder for each test. A folder counts as the bundle only when it holds an Info.plist.
 * The tests place one either under usr/share/chimora, beside usr/bin, or in build/ one or more
 * levels above the program, and then check the path that is returned. The program paths are only
 * passed in and are never created. A last test checks that runningProgram names this test binary.
 */
#include "host/AppBundleLocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// The bundle is found from the program's own place: installed beside it, or in the build
// tree above it; never from where the program was built.
namespace {

namespace fs = std::filesystem;

class BundleLayout : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bundle-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so afterwards pattern names the folder it made;
        // ASSERT stops SetUp if that failed.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void makeBundle(const fs::path& bundle) {
        fs::create_directories(bundle);
        // The file's presence is what marks a bundle: the test without it finds none.
        std::ofstream(bundle / "Info.plist") << "<plist/>";
    }

    fs::path dir_;
};

TEST_F(BundleLayout, AnInstalledProgramFindsTheBundleUnderShare) {
    makeBundle(dir_ / "usr/share/chimora/Chimora.app");
    EXPECT_EQ(host::findAppBundle(dir_ / "usr/bin/chimora"),
              dir_ / "usr/share/chimora/Chimora.app");
}

TEST_F(BundleLayout, ABuiltProgramFindsTheBundleAFewFoldersUp) {
    makeBundle(dir_ / "build/Chimora.app");
    EXPECT_EQ(host::findAppBundle(dir_ / "build/host/chimora"), dir_ / "build/Chimora.app");
    EXPECT_EQ(host::findAppBundle(dir_ / "build/tests/e2e/chimora_testscreen"),
              dir_ / "build/Chimora.app");
}

TEST_F(BundleLayout, AFolderWithoutInfoPlistIsNoBundle) {
    fs::create_directories(dir_ / "usr/share/chimora/Chimora.app");
    EXPECT_FALSE(host::findAppBundle(dir_ / "usr/bin/chimora"));
    // When nothing is found, the candidate list shows where the search looked, and the installed
    // share location is first.
    const auto tried = host::appBundleCandidates(dir_ / "usr/bin/chimora");
    ASSERT_FALSE(tried.empty());
    EXPECT_EQ(tried.front(), dir_ / "usr/share/chimora/Chimora.app");
}

TEST(RunningProgram, IsThisTestProgram) {
    EXPECT_EQ(host::runningProgram().filename(), "test_host");
}

} // namespace
