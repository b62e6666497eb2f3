#pragma once
// The game window and its OpenGL 3.3 core context, through SDL2. With SDL_VIDEODRIVER=offscreen
// (tests, no display) the same code gets a context on Mesa with no window on screen.
#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowSettings {
    std::string title = "Roadmere";
    int width = 1280;
    int height = 720;
    bool hidden = false;     // tests draw offscreen
    bool vsync = true;
    bool resizable = true;
    int msaaSamples = 0;
};

class Window {
public:
    // nullptr (and a logged error) when no window or context can be made.
    static std::unique_ptr<Window> Create(const WindowSettings& settings);
    ~Window();

    // Pumps SDL events into Input; returns false once the user closed the window.
    // `onEvent` sees every event first (the immediate-mode GUI wants them).
    bool PollEvents(const std::function<void(const SDL_Event&)>& onEvent = {});
    void SwapBuffers();
    void SetVSync(bool on);
    int Width() const;   // drawable size in pixels
    int Height() const;
    SDL_Window* Handle() const { return window_; }
    void* GLContext() const { return context_; }
    // True between a background/minimise event and the matching foreground event.
    bool Paused() const { return paused_; }
    // Called with true when the app goes to the background and false when it returns.
    std::function<void(bool)> onPause;

    static Window* Main();

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool paused_ = false;
};

// The screen the game draws to: the main window, or a size set by tests.
class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    static void SetSizeForTests(int width, int height); // 0, 0 to follow the window again
};

} // namespace engine
