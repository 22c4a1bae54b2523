/*
 * Drives the SDL-backed game window end to end. Each fixture creates the single window instance,
 * drains the desktop's own startup events, and then attaches a Recorder to the window's message
 * handler. Tests push synthetic SDL events, call Take to dispatch them through
 * Platform::DispatchOneSystemEvent, and compare the flattened Heard list with the expected
 * messages in order. Fullscreen, focus, close and resize tests also read the window's state after
 * dispatch. The two plain tests at the end check coordinate conversion and FitGameArea without any
 * desktop window.
 */
#include "engine/framework/GameWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Platform.h"
#include "engine/framework/GameWindowSDL.h"
#include "engine/framework/KeyboardMessageData.h"
#include "engine/framework/Message.h"
#include "engine/framework/MouseMessageData.h"
#include "engine/framework/TemplateMessageData.h"
#include "platform/GlWindow.h"

using namespace ZQ2;

namespace {

// What one message carried, flattened so that tests compare whole lists.
struct Heard {
    // Every entry carries a number; the other fields keep their zero defaults unless the message
    // carried matching data.
    int number = 0;
    float x = 0.0f;
    float y = 0.0f;
    bool doubleClick = false;
    unsigned long character = 0;
    unsigned int key = 0;
    bool flag = false;

    // Compares every field, floats exactly, so expected positions must be the exact values the
    // conversion produces.
    bool operator==(const Heard& o) const {
        return number == o.number && x == o.x && y == o.y && doubleClick == o.doubleClick &&
               character == o.character && key == o.key && flag == o.flag;
    }
};

// gtest finds this by argument lookup and uses it to print entries in failure output.
void PrintTo(const Heard& h, std::ostream* os) {
    *os << "{" << h.number << " at " << h.x << "," << h.y << (h.doubleClick ? " double" : "") << " char "
        << h.character << " key " << h.key << (h.flag ? " true" : " false") << "}";
}

// Keyboard and flag fields stay at their defaults, which matches what Recorder leaves when a
// message has only mouse data.
Heard Mouse(int number, float x, float y, bool doubleClick = false) {
    Heard h;
    h.number = number;
    h.x = x;
    h.y = y;
    h.doubleClick = doubleClick;
    return h;
}

Heard Key(int number, unsigned long character, unsigned int key) {
    Heard h;
    h.number = number;
    h.character = character;
    h.key = key;
    return h;
}

// Expected entry for a message whose data is a single bool.
Heard Flag(int number, bool value) {
    Heard h;
    h.number = number;
    h.flag = value;
    return h;
}

// Expected entry for a message with no mouse, key or bool data, such as the close message or the
// extra message after ctrl+P.
Heard Plain(int number) {
    Heard h;
    h.number = number;
    return h;
}

// The three GetData checks are independent, so a message carrying more than one kind of data fills
// more than one group of fields.
class Recorder : public iMessageListener {
public:
    void ProcessMessage(const Message& message) override {
        Heard h;
        h.number = message.GetNumber();
        if (auto* mouse = message.GetData<MouseMessageData>()) {
            h.x = mouse->GetX();
            h.y = mouse->GetY();
            h.doubleClick = mouse->IsDoubleClick();
            // Mouse messages built from these events are expected to carry an empty button state.
            EXPECT_TRUE(mouse->GetState().IsEmpty());
        }
        if (auto* key = message.GetData<KeyboardMessageData>()) {
            h.character = key->GetCharacter();
            h.key = key->GetKey();
            // Every key message is expected to repeat the key as its second key.
            EXPECT_EQ(key->GetSecondKey(), key->GetKey());
        }
        if (auto* flag = message.GetData<TemplateMessageData<bool>>())
            h.flag = flag->GetValue();
        m_Heard.push_back(h);
    }

    std::vector<Heard> m_Heard;
};

// Window size for every test; the expected coordinates and viewports below are derived from it.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before each window so that a previous close or quit test cannot leave it false.
        Application::g_ApplicationRunning = true;
        ASSERT_TRUE(GameWindow::CreateInstance("Delvor test", kWidth, kHeight, false, true, 0, nullptr));
        // Tests call SDL-specific members, so the instance must be the SDL window; a failed cast
        // stops the test in setup.
        m_pWindow = DynamicCast<GameWindowSDL>(GameWindow::g_Instance);
        ASSERT_NE(m_pWindow, nullptr);
        // The desktop's own events about the new window are not under test.
        Dispatch();
        // Attached only after the drain, so every recorded list starts empty.
        m_pWindow->GetMessageHandler().AddMessageListener(&m_Recorder);
    }

    void TearDown() override {
        // Removes the window so the next fixture's CreateInstance starts with no instance.
        GameWindow::RemoveInstance();
        Application::g_ApplicationRunning = true;
    }

    static void Dispatch() {
        // Runs until no system event remains; the body is empty because each dispatch delivers its
        // messages to the listeners.
        while (Platform::DispatchOneSystemEvent()) {
        }
    }

    // SDL_PushEvent returns 1 when the event is queued; on failure the SDL error text is printed,
    // and the assertion returns only from this helper.
    static void Push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    void PushMotion(int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        Push(event);
    }

    void PushButton(Uint32 type, Uint8 button, int x, int y, Uint8 clicks) {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
        event.button.clicks = clicks;
        Push(event);
    }

    // mod defaults to no modifiers, which is what makes a backspace or delete count as a plain
    // delete in the key test.
    void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        Push(event);
    }

    void PushText(const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // Copies at most the buffer size and always terminates, so longer text is cut instead of
        // overflowing.
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        Push(event);
    }

    void PushWindowEvent(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        Push(event);
    }

    // Dispatches everything pushed so far and returns the recorded list, leaving the recorder
    // empty for the next call.
    std::vector<Heard> Take() {
        Dispatch();
        return std::exchange(m_Recorder.m_Heard, {});
    }

    GameWindowSDL* m_pWindow = nullptr;
    Recorder m_Recorder;
};

using List = std::vector<Heard>;

TEST_F(GameWindowTest, OpensAWindowOfTheGivenSizeWithAGlContext) {
    std::shared_ptr<platform::GlWindow> context = m_pWindow->GetContext();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->MakeCurrent());
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    int width = 0;
    int height = 0;
    // The drawable matches the requested size, so no scaling is applied at creation.
    context->GetDrawableSize(width, height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    const RectangleI client = m_pWindow->GetCurrentClientBounds();
    EXPECT_EQ(client.width, kWidth);
    EXPECT_EQ(client.height, kHeight);
    EXPECT_EQ(m_pWindow->GetViewport(), RectangleI(0, 0, kWidth, kHeight));
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(context->GetId())), "Delvor test");
    EXPECT_FALSE(m_pWindow->IsFullscreen());
    EXPECT_TRUE(m_pWindow->CanToggle());

    // The pixel format the engine draws with. (The offscreen driver draws
    // into a single buffer whatever is asked, so double buffering is not
    // checked here.)
    int value = 0;
    // Each query overwrites value; the checks are minimum bit depths for alpha, depth and stencil.
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &value);
    EXPECT_GE(value, 8);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &value);
    EXPECT_GE(value, 16);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &value);
    EXPECT_GE(value, 8);
}

TEST_F(GameWindowTest, MouseEventsBecomeMouseMessagesInGameCoordinates) {
    PushMotion(10, 20);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 11, 21, 1);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21, 1);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 11, 21, 2);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21, 2);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 12, 22, 1);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 12, 22, 3);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 13, 23, 1);  // no message
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 13, 23, 1);
    // A drag beyond the window's edges: left of it is outside, at or past the
    // right and bottom edges is held at the edge.
    PushMotion(-5, 300);
    // x 320 equals the width and is kept as 320, while y 239 lies inside.
    PushMotion(kWidth, kHeight - 1);
    PushMotion(70000, 5);
    // Motion gives 1, down 2 and up 3, and a click count of 2 sets doubleClick. The right button
    // gives 6 and 7, even with 3 clicks on the up. The middle button gives nothing. The point (-5,
    // 300) comes back as x -1 with y held at 240, and x 70000 also comes back as -1.
    EXPECT_EQ(Take(), (List{Mouse(1, 10, 20), Mouse(2, 11, 21), Mouse(3, 11, 21), Mouse(2, 11, 21, true),
                            Mouse(3, 11, 21, true), Mouse(6, 12, 22), Mouse(7, 12, 22), Mouse(1, -1, kHeight),
                            Mouse(1, kWidth, kHeight - 1), Mouse(1, -1, 5)}));
}

TEST_F(GameWindowTest, KeyEventsBecomeKeyMessagesAndTheDeleteKeysAlsoTypedOnes) {
    // Looked up instead of written out, so the test does not depend on the mapping's values.
    const unsigned int a = Platform::GetZQKey(SDL_SCANCODE_A);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_DELETE, SDLK_DELETE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LCTRL);  // not a plain delete
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p, KMOD_RCTRL);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1);
    const unsigned int p = Platform::GetZQKey(SDL_SCANCODE_P);
    // Shift+A down gives 258 with 'a', and its up gives 260. Plain backspace and plain delete each
    // add 261 with character 0 after their 258. Ctrl+backspace gives only 258. Ctrl+P adds 1537
    // with no data, plain P gives only 258, and F1 gives 258 with character 0.
    EXPECT_EQ(Take(), (List{Key(258, 'a', a), Key(260, 'a', a), Key(258, '\b', SYSKEY_BACKSPACE),
                            Key(261, 0, SYSKEY_BACKSPACE), Key(258, 0x7F, SYSKEY_DELETE), Key(261, 0, SYSKEY_DELETE),
                            Key(258, '\b', SYSKEY_BACKSPACE), Key(258, 'p', p), Plain(1537), Key(258, 'p', p),
                            Key(258, 0, SYSKEY_F1)}));
}

TEST_F(GameWindowTest, TypedTextGivesOneMessagePerUtf16Unit) {
    PushText("a\xC3\xA9\xF0\x9F\x98\x80");  // a, e acute, and a character beyond the basic plane
    // The two-byte sequence gives the single unit 0xE9, and the four-byte one gives the surrogate
    // pair 0xD83D, 0xDE00. All four use 261 with key 0.
    EXPECT_EQ(Take(), (List{Key(261, 'a', 0), Key(261, 0xE9, 0), Key(261, 0xD83D, 0), Key(261, 0xDE00, 0)}));
}

TEST_F(GameWindowTest, FocusAndMinimiseChangesArePostedOnce) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Dispatch();
    // Focus state changes as soon as the loss has been dispatched.
    EXPECT_FALSE(m_pWindow->IsActive());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Dispatch();
    EXPECT_TRUE(m_pWindow->IsActive());
    EXPECT_TRUE(m_pWindow->IsMinimized());
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    // The repeated MINIMIZED and the second RESTORED add nothing because the state did not change.
    // Focus changes come as 518 and minimise changes as 517, each carrying the new value.
    EXPECT_EQ(Take(), (List{Flag(518, false), Flag(518, true), Flag(517, true), Flag(517, false)}));
    EXPECT_FALSE(m_pWindow->IsMinimized());
}

TEST_F(GameWindowTest, ClosingAndQuittingPost1026WhichEndsTheRun) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // A close of the window gives 1026 with no data and clears the running flag.
    EXPECT_EQ(Take(), List{Plain(1026)});
    EXPECT_FALSE(Application::g_ApplicationRunning);
    // The window stays until shutdown removes it.
    ASSERT_NE(m_pWindow->GetContext(), nullptr);
    EXPECT_NE(SDL_GetWindowFromID(m_pWindow->GetContext()->GetId()), nullptr);

    // Reset so that the quit path is checked on its own.
    Application::g_ApplicationRunning = true;
    Platform::PostQuitMessage(0);
    EXPECT_EQ(Take(), List{Plain(1026)});
    EXPECT_FALSE(Application::g_ApplicationRunning);
}

TEST_F(GameWindowTest, FullScreenSwitchesOnceAndEscapeLeavesItAfterTheKeyMessage) {
    m_pWindow->SetFullscreenTo(true);
    // Repeating the same state posts nothing, so only one 514 is expected.
    m_pWindow->SetFullscreenTo(true);
    EXPECT_TRUE(m_pWindow->IsFullscreen());
    EXPECT_EQ(Take(), List{Flag(514, true)});

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    // The key message arrives before the fullscreen change that escape triggers.
    EXPECT_EQ(Take(), (List{Key(258, 0x1B, SYSKEY_ESCAPE), Flag(514, false)}));
    EXPECT_FALSE(m_pWindow->IsFullscreen());
    // The window itself is back at the game's size, not only its flag.
    const RectangleI client = m_pWindow->GetCurrentClientBounds();
    EXPECT_EQ(client.width, kWidth);
    EXPECT_EQ(client.height, kHeight);
    EXPECT_EQ(m_pWindow->GetViewport(), RectangleI(0, 0, kWidth, kHeight));

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    // Outside fullscreen, escape produces only the key message.
    EXPECT_EQ(Take(), List{Key(258, 0x1B, SYSKEY_ESCAPE)});
}

// As in full screen: a desktop window larger than the game, in other
// proportions, shows the game scaled and centred.
TEST_F(GameWindowTest, ALargerWindowScalesTheViewAndTheMouseIntoTheGame) {
    // 800x480 against 320x240: height limits the scale to 480/240 = 2, so the view is 640 wide and
    // centred at (800-640)/2 = 80.
    m_pWindow->GetContext()->SetBounds(0, 0, 800, 480);
    EXPECT_EQ(m_pWindow->GetViewport(), RectangleI(80, 0, 640, 480));
    PushMotion(80, 0);
    PushMotion(400, 240);
    PushMotion(79, 10);
    PushMotion(720, 480);
    // (80,0) maps to 0,0 and (400,240) to (400-80)/2 = 160, 240/2 = 120. x 79 lies left of the
    // view and gives -1, with y 10/2 = 5. (720,480) sits on the far edges and gives 320,240.
    EXPECT_EQ(Take(), (List{Mouse(1, 0, 0), Mouse(1, 160, 120), Mouse(1, -1, 5), Mouse(1, kWidth, kHeight)}));
}

TEST_F(GameWindowTest, RemovedWindowTakesNoMoreEvents) {
    // Takes an extra reference on the events subsystem, released at the end, so events can still
    // be pushed after RemoveInstance.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);  // the queue outlives the window
    std::weak_ptr<platform::GlWindow> context = m_pWindow->GetContext();
    GameWindow::RemoveInstance();
    // Removing the instance drops the last owner of the context.
    EXPECT_TRUE(context.expired());
    Platform::PostQuitMessage(0);
    PushMotion(1, 1);
    EXPECT_TRUE(Take().empty());
    // With no window, the quit request is not turned into 1026, so the flag stays true.
    EXPECT_TRUE(Application::g_ApplicationRunning);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(GameWindow, MouseCoordinatesOutsideTheViewAreConverted) {
    GameWindowSDL window;  // no desktop window: conversion only
    window.SetSize(kWidth, kHeight);
    struct Case {
        float in;
        float outX;
        float outY;
    };
    // -0.5 is outside and gives -1 on both axes. 300 stays 300 as x but is held at 240 as y. 320.5
    // and 60000 are held at 320 and 240, while 60000.5 gives -1.
    const Case cases[] = {
        {-0.5f, -1.0f, -1.0f}, {0.0f, 0.0f, 0.0f},          {100.25f, 100.25f, 100.25f},
        {300.0f, 300.0f, 240.0f}, {320.5f, 320.0f, 240.0f}, {60000.0f, 320.0f, 240.0f},
        {60000.5f, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        float x = c.in;
        float y = c.in;
        window.ConvertMousePosToInternalCoordinates(x, y);
        EXPECT_EQ(x, c.outX) << c.in;
        EXPECT_EQ(y, c.outY) << c.in;
    }
}

TEST(GameWindow, FullScreenFitsTheGameAreaCentredAndInProportion) {
    // Height limits the scale to 1080/600 = 1.8, giving a width of 1440 and a left margin of
    // (1920-1440)/2 = 240.
    EXPECT_EQ(GameWindow::FitGameArea(1920, 1080, 800, 600), RectangleI(240, 0, 1440, 1080));
    // Width limits the scale to 1000/800 = 1.25, giving a height of 750 and a top margin of 125.
    EXPECT_EQ(GameWindow::FitGameArea(1000, 1000, 800, 600), RectangleI(0, 125, 1000, 750));
    EXPECT_EQ(GameWindow::FitGameArea(800, 600, 800, 600), RectangleI(0, 0, 800, 600));
    EXPECT_EQ(GameWindow::FitGameArea(1600, 1200, 800, 600), RectangleI(0, 0, 1600, 1200));
    // A zero-sized screen falls back to the game size at the origin.
    EXPECT_EQ(GameWindow::FitGameArea(0, 0, 800, 600), RectangleI(0, 0, 800, 600));
}

}  // namespace
