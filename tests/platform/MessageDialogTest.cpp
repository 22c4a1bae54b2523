/*
 * Tests MessageDialog without a screen. Under the offscreen driver, Show writes the caption and
 * text to standard error and answers 0, the first button. A presenter set with SetPresenter
 * receives the box instead, and its return value becomes Show's answer. TearDown clears the
 * presenter so that it cannot reach the next test.
 */
#include "platform/MessageDialog.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/ScopedEnv.h"

namespace {

// The test run names the offscreen driver; make sure of it when the program
// is started by hand, so that no box can ever wait for a person.
class MessageDialogTest : public ::testing::Test {
protected:
    void TearDown() override { platform::MessageDialog::SetPresenter(nullptr); }

    const testenv::ScopedEnv m_Driver{"SDL_VIDEODRIVER", "offscreen"};
};

TEST_F(MessageDialogTest, HeadlessBoxWritesToStandardErrorAndAnswersFirstButton) {
    EXPECT_FALSE(platform::MessageDialog::HasVisibleDisplay());
    ::testing::internal::CaptureStderr();
    const int pressed = platform::MessageDialog::Show("Graphics initialization failed", "No context [3].",
                                                      {"Yes", "No", "Cancel"});
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(pressed, 0);
    EXPECT_NE(written.find("Graphics initialization failed"), std::string::npos);
    EXPECT_NE(written.find("No context [3]."), std::string::npos);
}

TEST_F(MessageDialogTest, HeadlessUnderOffscreenVideo) {
    // Even with SDL's video subsystem really started, the offscreen driver must not count as a
    // visible display.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_FALSE(platform::MessageDialog::HasVisibleDisplay());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(MessageDialogTest, PresenterGetsTheBoxAndItsAnswerIsReturned) {
    std::vector<std::string> seen;
    platform::MessageDialog::SetPresenter(
        [&](const std::string& caption, const std::string& text, const std::vector<std::string>& buttons) {
            EXPECT_EQ(caption, "Caption");
            EXPECT_EQ(text, "Body");
            // The buttons are copied out so that their order can be checked after Show returns.
            seen = buttons;
            return 1;
        });
    EXPECT_EQ(platform::MessageDialog::Show("Caption", "Body", {"OK", "Cancel"}), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"OK", "Cancel"}));
}

}  // namespace
