/*
 * Tests a wrapper that opens a shared library by name only when a function is first asked for. A
 * missing library or function gives null, and after a failed open, error() names both the
 * description and the file name given.
 */
#include "platform/foundation/LazyLibrary.h"

#include "tests/support/LoadedLibraries.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(LazyLibrary, MissingLibraryAnswersNothingAndSaysWhy) {
    platform::LazyLibrary lib("libchimora-no-such-library.so.7", "the missing library");
    EXPECT_FALSE(lib.available());
    EXPECT_EQ(lib.symbol("anything"), nullptr);
    EXPECT_NE(lib.error().find("the missing library cannot be opened"), std::string::npos)
        << lib.error();
    EXPECT_NE(lib.error().find("libchimora-no-such-library.so.7"), std::string::npos)
        << lib.error();
}

TEST(LazyLibrary, MissingFunctionOfAnOpenLibraryIsNull) {
    platform::LazyLibrary lib("libsndfile.so.1", "the sound file library");
    ASSERT_TRUE(lib.available()) << lib.error();
    EXPECT_TRUE(lib.error().empty());
    EXPECT_NE(lib.symbol("sf_open"), nullptr);
    EXPECT_EQ(lib.symbol("sf_no_such_function"), nullptr);
}

// In a fresh process (the death-test child runs this alone), the library is mapped only once
// a function is asked for, not when the object is made.
TEST(LazyLibraryDeathTest, OpensOnFirstUseNotWhenMade) {
    // The threadsafe style runs the child as a fresh process, so nothing else has loaded the
    // library there yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each exit code names the step that failed: 3 if the library was mapped at construction, 4 if
    // the function was not found, 5 if it was still unmapped after lookup. _Exit skips normal
    // cleanup.
    EXPECT_EXIT(
        {
            platform::LazyLibrary lib("libsndfile.so.1", "the sound file library");
            const bool made = isLibraryLoaded("libsndfile");
            const bool found = lib.symbol("sf_close") != nullptr;
            const bool used = isLibraryLoaded("libsndfile");
            std::_Exit(made ? 3 : !found ? 4 : !used ? 5 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
