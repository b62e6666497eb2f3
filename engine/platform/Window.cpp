/*
 * Opens an SDL window with an OpenGL context, pumps its events and answers size queries for the
 * rest of the engine. Create brings up SDL, window and context in that order, and undoes its own
 * window when a later step fails. The first window made is remembered in a file-level pointer,
 * which the Screen functions read unless a test size overrides them. PollEvents hands each event
 * to the caller's hook, then handles quit, device and pause events, then passes it to Input.
 */
#include "engine/platform/Window.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <SDL.h>

namespace engine {
namespace {
// Not owning: the caller of Create holds the window, and the destructor clears this pointer.
Window* mainWindow = nullptr;
int testW = 0, testH = 0;
} // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& s) {
    // Video is started just once, so making a second window skips this step.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 &&
        SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Error(std::string("SDL video could not start: ") + SDL_GetError());
        return nullptr;
    }
    // Controllers and sensors are optional; a desktop without them still plays.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_InitSubSystem(SDL_INIT_SENSOR);

    // SDL reads these attributes when it makes the window and context, so they must be set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    if (s.msaaSamples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, s.msaaSamples);
    }
    // With high DPI allowed, the drawable can hold more pixels than the requested size, which is
    // why Width and Height ask for the drawable size.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                  s.height, flags);
    // A driver may lack a multisampled format, so the window is tried once more without one before
    // giving up.
    if (!w->window_ && s.msaaSamples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                      s.height, flags);
    }
    if (!w->window_) {
        Log::Error(std::string("window could not be made: ") + SDL_GetError());
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Log::Error(std::string("OpenGL 3.3 context could not be made: ") + SDL_GetError());
        SDL_DestroyWindow(w->window_);
        // Cleared so that the destructor, run as w goes out of scope, does not destroy the window
        // a second time.
        w->window_ = nullptr;
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // The swap interval belongs to the current context, so this has to follow MakeCurrent.
    w->SetVSync(s.vsync);
    // SDL sends input events just for opened devices, so those already plugged in are opened here.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) SDL_GameControllerOpen(i);
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) SDL_SensorOpen(i);
    if (!mainWindow) mainWindow = w.get();
    return w;
}

Window::~Window() {
    if (mainWindow == this) mainWindow = nullptr;
    // The context goes before the window it was made for.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

Window* Window::Main() { return mainWindow; }

bool Window::PollEvents(const std::function<void(const SDL_Event&)>& onEvent) {
    // A quit event does not end the loop; the rest of the queue is still handled before false is
    // returned.
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (onEvent) onEvent(e);
        switch (e.type) {
        case SDL_QUIT: open = false; break;
        // In this event `which` is a device index, as the open call expects, not an instance id.
        case SDL_CONTROLLERDEVICEADDED: SDL_GameControllerOpen(e.cdevice.which); break;
        case SDL_APP_WILLENTERBACKGROUND:
            // The paused_ test gives one callback per change, even if minimise and background
            // events both arrive. The flag is set after the callback, so Paused() still gives the
            // old state inside it.
            if (!paused_ && onPause) onPause(true);
            paused_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (paused_ && onPause) onPause(false);
            paused_ = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                if (!paused_ && onPause) onPause(true);
                paused_ = true;
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && paused_) {
                if (onPause) onPause(false);
                paused_ = false;
            }
            break;
        default: break;
        }
        Input::ProcessEvent(e, Height());
    }
    return open;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::SetVSync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }

int Window::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

int Screen::Width() {
    // Width and height are overridden separately, and the fallback without a window equals the
    // WindowSettings default.
    if (testW > 0) return testW;
    return mainWindow ? mainWindow->Width() : 1280;
}

int Screen::Height() {
    if (testH > 0) return testH;
    return mainWindow ? mainWindow->Height() : 720;
}

float Screen::Dpi() {
    float ddpi = 0;
    // SDL returns 0 on success; 96 stands in when there is no window or the display gives no
    // figure.
    if (mainWindow && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(mainWindow->Handle()), &ddpi, nullptr, nullptr) == 0)
        return ddpi;
    return 96.f;
}

void Screen::SetSizeForTests(int width, int height) {
    testW = width;
    testH = height;
}

} // namespace engine
