#pragma once
// The immediate-mode pass (Dear ImGui) for overlays such as the frame-rate readout and the
// dashboard: init with the window, feed it SDL events, then each frame BeginFrame, ImGui::…
// calls, and EndFrame, which draws over everything.
union SDL_Event;

namespace engine {

class Window;

class ImmediateOverlay {
public:
    // False when there is no window or context (headless runs skip the overlay).
    static bool Init(Window& window);
    static bool IsInitialised();
    // Returns whether ImGui wants this event for itself (a click on an overlay window).
    static bool ProcessEvent(const SDL_Event& e);
    static void BeginFrame();
    static void EndFrame(); // renders into the bound framebuffer
    static void Shutdown();
};

} // namespace engine
