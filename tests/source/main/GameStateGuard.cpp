#include "tests/source/main/GameStateGuard.h"

namespace {

// Added before the test main runs the tests.
const bool g_bInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new GameStateGuard);
    return true;
}();

}  // namespace
