// Test entry point: sets the headless defaults every suite expects, then runs GoogleTest.
// Values already in the environment win, so a developer can point a run elsewhere.
#include <cstdlib>

#include <gtest/gtest.h>

#include "modes/game_modes.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VL_SOURCE_DIR", VL_SOURCE_DIR_DEFAULT, 0);
    setenv("VL_BINARY_DIR", VL_BINARY_DIR_DEFAULT, 0);
    RegisterGameObjectTypes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
