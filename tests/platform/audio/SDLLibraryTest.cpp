#include "platform/sdl/SDLLibrary.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

bool mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(library) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// In a fresh process (the death-test child runs this test alone), nothing has used SDL yet.
TEST(SDLLibraryDeathTest, IsLoadedOnFirstUseNotAtStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool atStart = mapped("libSDL2");
            const bool available = platform::sdlLibraryAvailable();
            const bool afterUse = mapped("libSDL2");
            std::_Exit(atStart ? 3 : !available ? 4 : !afterUse ? 5 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
