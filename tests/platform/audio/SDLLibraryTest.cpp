#include "platform/sdl/SDLLibrary.h"

#include "tests/support/LoadedLibraries.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// In a fresh process (the death-test child runs this test alone), nothing has used SDL yet.
TEST(SDLLibraryDeathTest, IsLoadedOnFirstUseNotAtStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool atStart = isLibraryLoaded("libSDL2");
            const bool available = platform::sdlLibraryAvailable();
            const bool afterUse = isLibraryLoaded("libSDL2");
            std::_Exit(atStart ? 3 : !available ? 4 : !afterUse ? 5 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
