// The tests' main: headless drivers unless the caller chose others, and the
// folders a test may use, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DZ_TEST_OUTPUT", DZ_TEST_OUTPUT_DIR, 0);
    setenv("DZ_DATA_DIR", DZ_DATA_DIR_DEFAULT, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
