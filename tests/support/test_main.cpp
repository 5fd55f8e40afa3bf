// The tests' main: headless drivers unless the caller chose others, and the
// folders a test may use, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers, libraries stay loaded to the end: the GL driver stack
// unloads parts of itself at exit, and a leak report from a library that is
// gone names no module, so the driver's suppressions could not match it.
extern "C" int dlclose(void*) { return 0; }
#endif

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DZ_TEST_OUTPUT", DZ_TEST_OUTPUT_DIR, 0);
    setenv("DZ_DATA_DIR", DZ_DATA_DIR_DEFAULT, 0);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    // CTest runs each test by name: a name that matches nothing (a parameter
    // printed as raw bytes that differ from run to run) must not pass unseen.
    if (result == 0 && ::testing::UnitTest::GetInstance()->test_to_run_count() == 0 &&
        !::testing::GTEST_FLAG(list_tests)) {
        std::fprintf(stderr, "no test matched the filter\n");
        return 1;
    }
    return result;
}
