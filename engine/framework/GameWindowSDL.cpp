/*
 * Connects the engine's game window to an SDL desktop window with an OpenGL context and turns SDL
 * events into engine messages. CreateWindowedWindow makes or reuses the platform::GlWindow and
 * installs a handler on the event pump; that handler captures this, so RemoveWindow clears it
 * before letting go of the window. HandleEvent dispatches each SDL event to a handler. Those
 * handlers end in PostMouse or PostKey, which hand a Message to m_MessageHandler. Mouse positions
 * go from window pixels to game coordinates through the same FitGameArea scaling that GetViewport
 * uses for drawing.
 */
#include "engine/framework/GameWindowSDL.h"

#include <SDL.h>

#include "engine/core/Platform.h"
#include "engine/core/UTF8String.h"
#include "engine/framework/KeyboardMessageData.h"
#include "engine/framework/MouseCursorCounter.h"
#include "engine/framework/MouseMessageData.h"
#include "platform/EventPump.h"
#include "platform/GlWindow.h"

namespace ZQ2 {

const RTTI* const GameWindowSDL::rttis[] = {&GameWindow::rtti, nullptr};
const RTTI GameWindowSDL::rtti("GameWindowSDL", GameWindowSDL::rttis);

namespace {

// Maps the engine's cursor types onto the desktop's cursors; any type not listed here, including
// unknown ones, shows the arrow.
platform::GlWindow::Cursor CursorOfType(int type) {
    using Cursor = platform::GlWindow::Cursor;
    switch (type) {
        // The desktop has no open hand; the hand says "this can be handled".
        case CURSOR_HAND_OPEN:
        case CURSOR_HAND_POINT: return Cursor::Hand;
        case CURSOR_TEXT: return Cursor::IBeam;
        case CURSOR_BUSY:
        case CURSOR_BUSY_STARTUP: return Cursor::Wait;
        case CURSOR_NOT_ALLOWED: return Cursor::NotAllowed;
        default: return Cursor::Arrow;
    }
}

// KMOD_CTRL, KMOD_ALT and KMOD_GUI each cover both the left and the right key, so either side
// counts.
bool HasCommandModifier(Uint16 mod) { return (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0; }

}  // namespace

// A qualified call, so this class's own RemoveWindow clears the event handler that captures this
// before the object goes.
GameWindowSDL::~GameWindowSDL() { GameWindowSDL::RemoveWindow(); }

// The handler is removed first: the pump must not call HandleEvent on a window that is being torn
// down. reset() drops only this object's share of the GlWindow; holders of GetContext() keep it
// alive.
void GameWindowSDL::RemoveWindow() {
    if (m_bHandlerInstalled) {
        platform::EventPump::SetHandler(nullptr);
        m_bHandlerInstalled = false;
    }
    if (m_pGlWindow)
        m_pGlWindow->Hide();
    m_pGlWindow.reset();
}

void GameWindowSDL::Show() {
    if (m_pGlWindow)
        m_pGlWindow->Show();
}

void GameWindowSDL::Hide() {
    if (m_pGlWindow)
        m_pGlWindow->Hide();
}

// An unchanged request returns before anything is posted. The base-class SetFullscreen runs before
// the desktop window changes. UpdateWindowBounds below does nothing while m_bFullscreen is set, so
// leaving relies on that flag already being false.
void GameWindowSDL::SetFullscreenTo(bool fullscreen) {
    if (fullscreen == m_bFullscreen)
        return;
    SetFullscreen(fullscreen);
    // On failure the error is only logged and the bounds are not reapplied.
    if (m_pGlWindow && !m_pGlWindow->SetFullscreen(fullscreen))
        Platform::OutputDebugStringFormat("Full screen could not be %s: %s\n", fullscreen ? "entered" : "left",
                                          SDL_GetError());
    else if (!fullscreen)
        UpdateWindowBounds();  // not every video driver gives the window its own size back
    // Posted whether or not the desktop window actually changed.
    PostFlag(MESSAGE_FULLSCREEN_CHANGED, fullscreen);
}

void GameWindowSDL::SetTitle(const std::string& title) {
    GameWindow::SetTitle(title);
    if (m_pGlWindow)
        m_pGlWindow->SetTitle(title);
}

// The selected type is cached even without a window, so a window made later can be given the
// cursor that was chosen.
void GameWindowSDL::ResetCursorToSelectedType() {
    m_nSelectedCursorType = MouseCursorCounter::GetSelectedCursorType();
    if (m_pGlWindow)
        m_pGlWindow->SetCursor(CursorOfType(m_nSelectedCursorType));
}

// Without a window the stored bounds stand in for the real ones.
RectangleI GameWindowSDL::GetCurrentClientBounds() const {
    if (!m_pGlWindow)
        return m_Bounds;
    RectangleI bounds;
    m_pGlWindow->GetBounds(bounds.x, bounds.y, bounds.width, bounds.height);
    return bounds;
}

// An existing window is reused. The handler is installed again on every successful call, and
// m_bHandlerInstalled tells RemoveWindow to take it down.
bool GameWindowSDL::CreateWindowedWindow() {
    if (!m_pGlWindow)
        m_pGlWindow = platform::GlWindow::Create(m_strTitle, m_Bounds.x, m_Bounds.y, m_Bounds.width, m_Bounds.height);
    if (!m_pGlWindow)
        return false;
    platform::EventPump::SetHandler([this](const SDL_Event& event) { HandleEvent(event); });
    m_bHandlerInstalled = true;
    return true;
}

void GameWindowSDL::UpdateWindowBounds() {
    if (m_pGlWindow && !m_bFullscreen)
        m_pGlWindow->SetBounds(m_Bounds.x, m_Bounds.y, m_Bounds.width, m_Bounds.height);
}

// Uses the drawable size, which can differ from the window size in pixels, and flips y because GL
// viewports count from the bottom. For example, in a drawable 1080 high, a fit at y 100 with
// height 900 gives a viewport y of 1080 - 100 - 900 = 80.
RectangleI GameWindowSDL::GetViewport() const {
    int width = 0;
    int height = 0;
    if (m_pGlWindow)
        m_pGlWindow->GetDrawableSize(width, height);
    // No window, or a zero-sized drawable such as a minimized one, falls back to the base
    // viewport.
    if (width < 1 || height < 1)
        return GameWindow::GetViewport();
    const RectangleI fit = FitGameArea(width, height, m_Bounds.width, m_Bounds.height);
    return RectangleI(fit.x, height - fit.y - fit.height, fit.width, fit.height);
}

// Uses window bounds, not the drawable size, because SDL reports mouse positions in window units.
// With a window 1600 wide, fit.x 0, fit.width 1600 and a game 800 wide, windowX 400 becomes 400 *
// 800 / 1600 = 200. When the fit is empty, the raw position passes through unchanged.
void GameWindowSDL::WindowToGameCoordinates(int windowX, int windowY, float& x, float& y) const {
    x = static_cast<float>(windowX);
    y = static_cast<float>(windowY);
    RectangleI window;
    if (m_pGlWindow)
        m_pGlWindow->GetBounds(window.x, window.y, window.width, window.height);
    const RectangleI fit = FitGameArea(window.width, window.height, m_Bounds.width, m_Bounds.height);
    if (fit.width > 0 && fit.height > 0) {
        x = static_cast<float>(windowX - fit.x) * static_cast<float>(m_Bounds.width) / static_cast<float>(fit.width);
        y = static_cast<float>(windowY - fit.y) * static_cast<float>(m_Bounds.height) /
            static_cast<float>(fit.height);
    }
    ConvertMousePosToInternalCoordinates(x, y);
}

// Event types not listed are dropped; SDL_QUIT and a window close both only request closing.
void GameWindowSDL::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION: PostMouse(MESSAGE_MOUSE_MOVED, event.motion.x, event.motion.y, false); break;
        case SDL_MOUSEBUTTONDOWN: HandleMouseButton(event, true); break;
        case SDL_MOUSEBUTTONUP: HandleMouseButton(event, false); break;
        case SDL_KEYDOWN: HandleKeyDown(event); break;
        case SDL_KEYUP: HandleKeyUp(event); break;
        case SDL_TEXTINPUT: HandleText(event.text.text); break;
        case SDL_WINDOWEVENT: HandleWindowEvent(event); break;
        case SDL_QUIT: RequestClose(); break;
        default: break;
    }
}

// Only the left and right buttons make messages; a second click in quick
// succession marks both its press and its release as a double click.
void GameWindowSDL::HandleMouseButton(const SDL_Event& event, bool down) {
    int number = 0;
    if (event.button.button == SDL_BUTTON_LEFT)
        number = down ? MESSAGE_MOUSE_LEFT_DOWN : MESSAGE_MOUSE_LEFT_UP;
    else if (event.button.button == SDL_BUTTON_RIGHT)
        number = down ? MESSAGE_MOUSE_RIGHT_DOWN : MESSAGE_MOUSE_RIGHT_UP;
    if (number == 0)
        return;
    // Only clicks == 2 is marked, so a third quick click (clicks 3) counts as a single click
    // again.
    PostMouse(number, event.button.x, event.button.y, event.button.clicks == 2);
}

// The key-down message always goes out first; the Escape and Ctrl+P handling come after it, so
// listeners see the raw key as well.
void GameWindowSDL::HandleKeyDown(const SDL_Event& event) {
    const SDL_Keysym& keysym = event.key.keysym;
    const unsigned int key = Platform::GetZQKey(keysym.scancode);
    // The key's character ignoring modifiers; keys without one give 0.
    const unsigned long character = (keysym.sym & SDLK_SCANCODE_MASK) ? 0 : static_cast<unsigned long>(keysym.sym);
    PostKey(MESSAGE_KEY_DOWN, character, key);
    if (key == SYSKEY_ESCAPE && m_bFullscreen)
        SetFullscreenTo(false);
    if (keysym.sym == SDLK_p && (keysym.mod & KMOD_CTRL))
        PostMessage(MESSAGE_PAUSE_KEY);
    // The delete keys edit text without typing a character.
    if (HasCommandModifier(keysym.mod))
        return;
    // Backspace and Delete are sent as typed messages with character 0, because SDL's text events
    // carry nothing for them.
    if (keysym.sym == SDLK_BACKSPACE)
        PostKey(MESSAGE_KEY_TYPED, 0, SYSKEY_BACKSPACE);
    else if (keysym.sym == SDLK_DELETE)
        PostKey(MESSAGE_KEY_TYPED, 0, SYSKEY_DELETE);
}

// Key up uses the same character rule as key down, and never produces a typed message.
void GameWindowSDL::HandleKeyUp(const SDL_Event& event) {
    const SDL_Keysym& keysym = event.key.keysym;
    const unsigned long character = (keysym.sym & SDLK_SCANCODE_MASK) ? 0 : static_cast<unsigned long>(keysym.sym);
    PostKey(MESSAGE_KEY_UP, character, Platform::GetZQKey(keysym.scancode));
}

// One message per UTF-16 unit: characters beyond the basic plane come as
// their two surrogates.
void GameWindowSDL::HandleText(const char* text) {
    // The loop always moves forward, since GetNextBufferPosition returns a later start or the byte
    // length.
    const UTF8String utf8(text);
    const int size = static_cast<int>(utf8.size());
    for (int position = 0; position < size; position = utf8.GetNextBufferPosition(position)) {
        const unsigned long codePoint = UTF8String::ConvertUTF8StringToUTF32Character(utf8, position);
        // NUL, values past U+10FFFF and lone surrogates make no message.
        if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            continue;
        if (codePoint < 0x10000) {
            PostKey(MESSAGE_KEY_TYPED, codePoint, SYSKEY_NONE);
            continue;
        }
        // For U+1F600 the offset is 0xF600: 0xF600 >> 10 is 0x3D, giving 0xD83D, and 0xF600 &
        // 0x3FF is 0x200, giving 0xDE00.
        const unsigned long offset = codePoint - 0x10000;
        PostKey(MESSAGE_KEY_TYPED, 0xD800 + (offset >> 10), SYSKEY_NONE);
        PostKey(MESSAGE_KEY_TYPED, 0xDC00 + (offset & 0x3FF), SYSKEY_NONE);
    }
}

void GameWindowSDL::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_bActive = true;
            PostFlag(MESSAGE_ACTIVE_CHANGED, true);
            break;
        // Losing focus also invalidates the window so that it is drawn again.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_bActive = false;
            PostFlag(MESSAGE_ACTIVE_CHANGED, false);
            Invalidate();
            break;
        case SDL_WINDOWEVENT_MINIMIZED: SetMinimizedTo(true); break;
        case SDL_WINDOWEVENT_RESTORED: SetMinimizedTo(false); break;
        // The window stays open: the main loop ends and shutdown closes it.
        case SDL_WINDOWEVENT_CLOSE: RequestClose(); break;
        default: break;
    }
}

// Mouse messages carry no button-state bits; the message number says which button changed.
void GameWindowSDL::PostMouse(int number, int windowX, int windowY, bool doubleClick) {
    float x = 0.0f;
    float y = 0.0f;
    WindowToGameCoordinates(windowX, windowY, x, y);
    m_MessageHandler.ProcessMessage(
        Message(number, new MouseMessageData(x, y, BitFlags_t<eMouseState>(), doubleClick)));
}

// The engine key number fills both system-key fields of the keyboard data, and the location is
// always the standard one.
void GameWindowSDL::PostKey(int number, unsigned long character, unsigned int key) {
    const eSysKey sysKey = static_cast<eSysKey>(key);
    m_MessageHandler.ProcessMessage(
        Message(number, new KeyboardMessageData(character, sysKey, false, KEYLOCATION_STANDARD, sysKey)));
}

}  // namespace ZQ2
