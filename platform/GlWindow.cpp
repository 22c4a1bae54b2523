/*
 * Wraps one SDL window with an OpenGL 2.1 compatibility context. Create starts SDL video, sets the
 * context attributes, makes a hidden window and its context, then pins the GL driver modules that
 * this loaded. Most methods first ask IsAlive, which looks the stored id up in SDL, so calls on a
 * window SDL has already destroyed do nothing. Size queries prefer the X server's geometry to
 * SDL's figure. The destructor frees cached cursors, the context and the window, then stops the
 * video subsystem that Create started.
 */
#include "platform/GlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace platform {
namespace {

// Callback for dl_iterate_phdr: records each loaded object's path and skips the main program,
// whose name is empty; returning 0 keeps the iteration going.
int CollectModule(dl_phdr_info* info, size_t, void* names) {
    if (info->dlpi_name && *info->dlpi_name)
        static_cast<std::set<std::string>*>(names)->insert(info->dlpi_name);
    return 0;
}

std::set<std::string> LoadedModules() {
    std::set<std::string> names;
    dl_iterate_phdr(CollectModule, &names);
    return names;
}

// SDL unloads the GL library with its last window, and Mesa's drivers leave
// their allocations behind when unloaded (and reload LLVM next time). The
// modules the first context brought in therefore stay for the process.
void KeepGlDriverResident(const std::set<std::string>& before) {
    // Only the first call does anything; later windows pin nothing more.
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    for (const std::string& name : LoadedModules()) {
        // RTLD_NOLOAD only takes another reference to a module already mapped, and RTLD_NODELETE
        // keeps it mapped after its last dlclose.
        if (!before.count(name))
            dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

SDL_SystemCursor SystemCursorOf(GlWindow::Cursor cursor) {
    switch (cursor) {
        case GlWindow::Cursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
        case GlWindow::Cursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
        case GlWindow::Cursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
        case GlWindow::Cursor::NotAllowed: return SDL_SYSTEM_CURSOR_NO;
        // Arrow for Default and any value without a shape of its own.
        default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// The window's size as the X server has it. SDL's own figure is the size it
// asked for: in full screen the desktop's, which only a window manager
// grants; without one the window keeps its size. False off X.
bool GetX11WindowSize(SDL_Window* window, int& width, int& height) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return false;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless info.version holds the SDL version compiled against.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int xWidth = 0;
    unsigned int xHeight = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    // All out parameters must be given; only the width and height are used.
    if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &xWidth, &xHeight, &border,
                      &depth))
        return false;
    width = static_cast<int>(xWidth);
    height = static_cast<int>(xHeight);
    return true;
}

}  // namespace

void GlWindow::SetContextAttributes() {
    // Resetting first keeps attributes set for an earlier window from carrying over; they must be
    // set before SDL_CreateWindow to take effect.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::shared_ptr<GlWindow> GlWindow::Create(const std::string& title, int x, int y, int width, int height) {
    // The game turns signals into quit requests itself, and a click on the
    // close button must reach it as a window event, not end SDL's loop.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Checked before video starts, so a bad size leaves SDL untouched.
    if (width < 1 || height < 1) {
        std::fprintf(stderr, "Window size %dx%d is not usable.\n", width, height);
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video could not start: %s\n", SDL_GetError());
        return nullptr;
    }
    std::shared_ptr<GlWindow> window(new GlWindow());
    // Set at once: on any later failure the shared_ptr drops the window, and its destructor quits
    // video only when this flag is true.
    window->m_bVideoStarted = true;

    // Snapshot before the window and context exist, so KeepGlDriverResident pins only what they
    // bring in.
    const std::set<std::string> modulesBefore = LoadedModules();
    SetContextAttributes();
    // Made hidden; Show later makes it visible and raises it.
    window->m_pWindow = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window->m_pWindow) {
        std::fprintf(stderr, "The window could not be created: %s\n", SDL_GetError());
        return nullptr;
    }
    // Kept for IsAlive, which compares SDL's window for this id with the stored pointer.
    window->m_nId = SDL_GetWindowID(window->m_pWindow);
    window->m_pContext = SDL_GL_CreateContext(window->m_pWindow);
    if (!window->m_pContext) {
        std::fprintf(stderr, "No OpenGL context of the needed format: %s\n", SDL_GetError());
        return nullptr;
    }
    KeepGlDriverResident(modulesBefore);
    return window;
}

GlWindow::~GlWindow() {
    if (IsAlive()) {
        // Each cached cursor is freed and its slot cleared.
        for (SDL_Cursor*& cursor : m_Cursors) {
            if (cursor)
                SDL_FreeCursor(cursor);
            cursor = nullptr;
        }
        if (m_pContext)
            SDL_GL_DeleteContext(m_pContext);
        SDL_DestroyWindow(m_pWindow);
    }
    // SDL counts subsystem starts, so this matches the SDL_InitSubSystem in Create.
    if (m_bVideoStarted && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GlWindow::IsAlive() const {
    // Asked by id, so a window that SDL freed behind our back is never read.
    return m_pWindow && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetWindowFromID(m_nId) == m_pWindow;
}

bool GlWindow::MakeCurrent() {
    if (!m_pContext || !IsAlive())
        return false;
    return SDL_GL_MakeCurrent(m_pWindow, m_pContext) == 0;
}

void GlWindow::SwapBuffers() {
    if (IsAlive())
        SDL_GL_SwapWindow(m_pWindow);
}

void GlWindow::Show() {
    if (!IsAlive())
        return;
    SDL_ShowWindow(m_pWindow);
    SDL_RaiseWindow(m_pWindow);
}

void GlWindow::Hide() {
    if (IsAlive())
        SDL_HideWindow(m_pWindow);
}

void GlWindow::SetTitle(const std::string& title) {
    if (IsAlive())
        SDL_SetWindowTitle(m_pWindow, title.c_str());
}

void GlWindow::SetBounds(int x, int y, int width, int height) {
    if (!IsAlive())
        return;
    SDL_SetWindowSize(m_pWindow, width, height);
    SDL_SetWindowPosition(m_pWindow, x, y);
}

void GlWindow::GetBounds(int& x, int& y, int& width, int& height) const {
    // Zeroed first, so a dead window reports 0, 0, 0 x 0.
    x = y = width = height = 0;
    if (!IsAlive())
        return;
    SDL_GetWindowPosition(m_pWindow, &x, &y);
    // The position always comes from SDL; the size from X when running under X.
    if (!GetX11WindowSize(m_pWindow, width, height))
        SDL_GetWindowSize(m_pWindow, &width, &height);
}

void GlWindow::GetDrawableSize(int& width, int& height) const {
    width = height = 0;
    // Under X the window's geometry stands in for the drawable size, so full screen without a
    // window manager reports the size actually granted.
    if (IsAlive() && !GetX11WindowSize(m_pWindow, width, height))
        SDL_GL_GetDrawableSize(m_pWindow, &width, &height);
}

bool GlWindow::SetFullscreen(bool on) {
    if (!IsAlive())
        return false;
    // Desktop full screen keeps the display mode; 0 returns to windowed.
    return SDL_SetWindowFullscreen(m_pWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void GlWindow::SetCursor(Cursor cursor) {
    if (!IsAlive())
        return;
    const int index = static_cast<int>(cursor);
    // Indexes outside [0, Count) are ignored.
    if (index < 0 || index >= static_cast<int>(Cursor::Count))
        return;
    // Made on first use and kept until destruction; if creation fails the slot stays null, SDL's
    // default cursor is shown, and the next call tries again.
    if (!m_Cursors[index])
        m_Cursors[index] = SDL_CreateSystemCursor(SystemCursorOf(cursor));
    SDL_Cursor* shown = m_Cursors[index] ? m_Cursors[index] : SDL_GetDefaultCursor();
    if (shown)
        SDL_SetCursor(shown);
}

// Returns the stored id even after the window is gone.
uint32_t GlWindow::GetId() const { return m_nId; }

}  // namespace platform
