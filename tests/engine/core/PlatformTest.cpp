#include "engine/core/Platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/BrowserLauncher.h"
#include "platform/MessageDialog.h"
#include "tests/ScopedEnv.h"

namespace {

using ZQ2::Platform;

TEST(Platform, MessageBoxButtonsAndAnswers) {
    const struct {
        ZQ2::eMessageStyle style;
        std::vector<std::string> buttons;
        std::vector<int> results;  // per pressed button, then for "closed"
    } cases[] = {
        {ZQ2::MESSAGESTYLE_OK, {"OK"}, {0, 1}},
        {ZQ2::MESSAGESTYLE_OKCANCEL, {"OK", "Cancel"}, {0, 1, 1}},
        {ZQ2::MESSAGESTYLE_YESNO, {"Yes", "No"}, {2, 3, 1}},
        {ZQ2::MESSAGESTYLE_YESNOCANCEL, {"Yes", "No", "Cancel"}, {2, 3, 1, 1}},
        {static_cast<ZQ2::eMessageStyle>(7), {"OK"}, {0, 1}},
    };
    for (const auto& c : cases) {
        for (size_t pressed = 0; pressed < c.results.size(); ++pressed) {
            // The last answer is a box closed without any button.
            const int answer = pressed + 1 == c.results.size() ? -1 : static_cast<int>(pressed);
            std::vector<std::string> shown;
            platform::MessageDialog::SetPresenter(
                [&](const std::string& caption, const std::string& text, const std::vector<std::string>& b) {
                    EXPECT_EQ(caption, "Caption");
                    EXPECT_EQ(text, "Text");
                    shown = b;
                    return answer;
                });
            EXPECT_EQ(Platform::MessageBox("Text", "Caption", c.style, nullptr), c.results[pressed])
                << "style " << c.style << " answer " << answer;
            EXPECT_EQ(shown, c.buttons);
        }
    }
    platform::MessageDialog::SetPresenter(nullptr);
}

TEST(Platform, HeadlessMessageBoxAnswersTheFirstButton) {
    const testenv::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Platform::MessageBox("Renderer failed [2].", "Graphics initialization failed",
                                   ZQ2::MESSAGESTYLE_YESNOCANCEL),
              ZQ2::MESSAGERESULT_YES);
    EXPECT_EQ(Platform::MessageBox("x", "y", ZQ2::MESSAGESTYLE_OK), ZQ2::MESSAGERESULT_OK);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("Graphics initialization failed"), std::string::npos);
    EXPECT_NE(written.find("Renderer failed [2]."), std::string::npos);
}

class PlatformBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::BrowserLauncher::SetLauncher([this](const std::string& a) {
            m_Opened.push_back(a);
            return true;
        });
    }
    void TearDown() override { platform::BrowserLauncher::SetLauncher(nullptr); }

    std::vector<std::string> m_Opened;
};

TEST_F(PlatformBrowserTest, AddressesAreCompletedAndCleaned) {
    const struct {
        const char* given;
        const char* opened;
    } cases[] = {
        {"www.example.com\n", "http://www.example.com"},
        {"https://example.com/a?b=c#d", "https://example.com/a?b=c#d"},
        {"HTTP://Example.com", "HTTP://Example.com"},
        {"exa\r\nmple.com/x%20y", "http://example.com/x%20y"},
        {"mailto:someone@example.com", "http://mailto:someone@example.com"},
    };
    for (const auto& c : cases) {
        m_Opened.clear();
        Platform::OpenInBrowser(c.given);
        EXPECT_EQ(m_Opened, std::vector<std::string>{c.opened}) << c.given;
    }
}

TEST_F(PlatformBrowserTest, MalformedOrForeignAddressesAreDropped) {
    for (const char* given : {"", "\n", "http://", "file:///etc/passwd", "javascript://alert(1)",
                              "-a://b", "://x", "http://a b", "http://a\tb", "http://ex\xC3\xA9.com",
                              "http://a\"b", "smb://host/share"}) {
        Platform::OpenInBrowser(given);
        EXPECT_TRUE(m_Opened.empty()) << given;
        m_Opened.clear();
    }
}

TEST(Platform, KeyCodesAreTheScancodeTable) {
    EXPECT_EQ(Platform::GetZQKey(SDL_SCANCODE_BACKSPACE), ZQ2::SYSKEY_BACKSPACE);
    EXPECT_EQ(Platform::GetZQKey(SDL_SCANCODE_RALT), ZQ2::SYSKEY_NONE);
    EXPECT_EQ(Platform::GetZQKey(SDL_SCANCODE_F12), ZQ2::SYSKEY_F12);
    EXPECT_EQ(Platform::GetSystemKeyId(ZQ2::SYSKEY_ESCAPE), unsigned(SDL_SCANCODE_ESCAPE));
    EXPECT_EQ(Platform::GetSystemKeyId(ZQ2::SYSKEY_LSHIFT), 0u);
    EXPECT_EQ(Platform::GetZQKey(100000), ZQ2::SYSKEY_NONE);
}

TEST(Platform, IsKeyDownAnswersModifiersOnly) {
    const struct {
        int held;
        std::vector<ZQ2::eSysKey> down;
    } cases[] = {
        {KMOD_NONE, {}},
        {KMOD_LSHIFT, {ZQ2::SYSKEY_SHIFT, ZQ2::SYSKEY_LSHIFT}},
        {KMOD_RSHIFT, {ZQ2::SYSKEY_SHIFT, ZQ2::SYSKEY_RSHIFT}},
        {KMOD_LCTRL, {ZQ2::SYSKEY_CONTROL, ZQ2::SYSKEY_LCONTROL}},
        {KMOD_RCTRL, {ZQ2::SYSKEY_CONTROL, ZQ2::SYSKEY_RCONTROL}},
        {KMOD_LALT, {ZQ2::SYSKEY_ALT, ZQ2::SYSKEY_LALT}},
        {KMOD_RALT, {ZQ2::SYSKEY_ALT, ZQ2::SYSKEY_RALT}},
        {KMOD_CAPS | KMOD_NUM | KMOD_GUI, {}},
    };
    for (const auto& c : cases) {
        SDL_SetModState(static_cast<SDL_Keymod>(c.held));
        for (unsigned key = 0; key < 80; ++key) {
            const auto code = static_cast<ZQ2::eSysKey>(key);
            const bool expected = std::find(c.down.begin(), c.down.end(), code) != c.down.end();
            EXPECT_EQ(Platform::IsKeyDown(code), expected) << "held " << c.held << " key " << key;
        }
    }
    SDL_SetModState(KMOD_NONE);
}

std::vector<std::string> g_Received;
void Receive(const std::string& message) { g_Received.push_back(message); }

TEST(Platform, DebugOutputReachesStandardErrorAndTheCallback) {
    g_Received.clear();
    Platform::SetOutputDebugStringCallback(Receive);
    ::testing::internal::CaptureStderr();
    Platform::OutputDebugString("message", "prefix");
    Platform::OutputDebugString("alone\n");
    Platform::OutputDebugStringFormat("%s=%d\n", "n", 42);
    Platform::OutputDebugStringFormat("%s", std::string(2000, 'x').c_str());
    const std::string written = ::testing::internal::GetCapturedStderr();
    Platform::SetOutputDebugStringCallback(nullptr);
    Platform::OutputDebugString("after");

    EXPECT_EQ(written, "prefix\n\tmessagealone\nn=42\n" + std::string(1023, 'x'));
    EXPECT_EQ(g_Received, (std::vector<std::string>{"message", "alone\n", "n=42\n", std::string(1023, 'x')}));
}

TEST(Platform, DispatchWithEmptyQueueReturnsFalse) {
    EXPECT_FALSE(Platform::DispatchOneSystemEvent());
}

// "2009-Feb-14 00:31:30": digits where digits belong, an English month.
bool IsDateAndTime(const std::string& text) {
    const std::string shape = "dddd-MMM-dd dd:dd:dd";
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if ((shape[i] == 'd') != digit || (shape[i] != 'd' && shape[i] != 'M' && shape[i] != text[i]))
            return false;
    }
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const size_t at = months.find(text.substr(5, 3));
    return at != std::string::npos && at % 3 == 0;
}

TEST(Platform, IdentityAndDates) {
    EXPECT_EQ(Platform::GetPlatformIdentifier(), "LINUX");
    EXPECT_EQ(&Platform::GetPlatformIdentifier(), &Platform::GetPlatformIdentifier());
    EXPECT_TRUE(IsDateAndTime(Platform::GetDateAndTime())) << Platform::GetDateAndTime();
    int year = 0, month = 0, day = 0;
    Platform::GetDate(year, month, day);
    EXPECT_GE(year, 2024);
    EXPECT_TRUE(month >= 1 && month <= 12);
    EXPECT_TRUE(day >= 1 && day <= 31);
    const int dayOfYear = Platform::GetDayOfYear();
    EXPECT_TRUE(dayOfYear >= 1 && dayOfYear <= 366);
}

}  // namespace
