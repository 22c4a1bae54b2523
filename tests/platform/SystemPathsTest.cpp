/*
 * Tests where SystemPaths finds the home folder, the data home and the executable's folder, with
 * HOME and XDG_DATA_HOME changed per case and held by the fixture's ScopedEnv members.
 */
#include "platform/SystemPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/ScopedEnv.h"

namespace {

using platform::SystemPaths;

class SystemPathsTest : public ::testing::Test {
protected:
    const testenv::ScopedEnv m_Home{"HOME"};
    const testenv::ScopedEnv m_DataHome{"XDG_DATA_HOME"};
};

TEST_F(SystemPathsTest, DataHomeFollowsXdgRules) {
    setenv("HOME", "/home/tester", 1);
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SystemPaths::DataHome(), "/home/tester/.local/share");
    // An empty or relative XDG_DATA_HOME is ignored, and the default under HOME is used.
    setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(SystemPaths::DataHome(), "/home/tester/.local/share");
    setenv("XDG_DATA_HOME", "relative/share", 1);
    EXPECT_EQ(SystemPaths::DataHome(), "/home/tester/.local/share");
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(SystemPaths::DataHome(), "/srv/data");
}

TEST_F(SystemPathsTest, HomeFallsBackToThePasswordDatabase) {
    unsetenv("HOME");
    // With HOME unset, HomeDir must still find a folder, from the password database.
    EXPECT_FALSE(SystemPaths::HomeDir().empty());
}

TEST_F(SystemPathsTest, ExecutableDirHoldsThisProgram) {
    const std::string dir = SystemPaths::ExecutableDir();
    ASSERT_FALSE(dir.empty());
    // ExecutableDir must be the folder that holds the test_platform program running this test.
    EXPECT_TRUE(std::filesystem::exists(dir + "/test_platform"));
}

}  // namespace
