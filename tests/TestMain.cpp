// The tests run headless: SDL's offscreen video driver (Mesa through EGL) and
// its dummy audio driver, unless the caller chose otherwise. Mesa's software
// rasteriser draws on the calling thread: many small GL tests run side by
// side, and a pool of idle raster threads per process only adds contention
// (and threads for the leak checker to stop at exit).
// ctest runs every test in a process of its own, side by side: each process
// gets a temporary folder of its own, so that tests may use fixed file names,
// and user homes of its own. Every test must leave the environment and the
// current folder as it found them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/EnvironmentGuard.h"
#include "tests/HeadlessDevices.h"
#include "tests/TestHome.h"

int main(int argc, char** argv) {
    headless::UseHeadlessDevices();
    setenv("DELVOR_TEST_DATA", DELVOR_TEST_DATA_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    const std::string base = ::testing::TempDir();
    std::string folder = base + "delvor-test-XXXXXX";
    const bool own = mkdtemp(folder.data()) != nullptr;
    if (own)
        setenv("TEST_TMPDIR", (folder + "/").c_str(), 1);
    testhome::Home();
    ::testing::UnitTest::GetInstance()->listeners().Append(new EnvironmentGuard);
    const int result = RUN_ALL_TESTS();
    if (own) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return result;
}
