/*
 * Runs the Dear ImGui context and its SDL2 and OpenGL3 backends behind static calls. Two file-wide
 * flags gate the work: initialised lets events and frames through, and inFrame pairs each
 * BeginFrame with one EndFrame. Event and frame calls made before a successful Init, or out of
 * turn, do nothing, so a headless run can make them without checks.
 */
#include "engine/ui/ImmediateOverlay.h"

#include "engine/platform/Window.h"
#include "engine/render/GLContext.h"

#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl.h"

#include <SDL.h>

namespace engine {
namespace {
bool initialised = false;
bool inFrame = false;
} // namespace

bool ImmediateOverlay::Init(Window& window) {
    if (initialised) return true;
    if (!window.Handle() || !window.GLContext()) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window.Handle(), window.GLContext()) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui::DestroyContext();
        return false;
    }
    initialised = true;
    return true;
}

bool ImmediateOverlay::IsInitialised() { return initialised; }

bool ImmediateOverlay::ProcessEvent(const SDL_Event& e) {
    if (!initialised) return false;
    // ImGui sees the event even when the answer is false; the result only tells the caller whether
    // to keep it from the game.
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
    }
}

void ImmediateOverlay::BeginFrame() {
    if (!initialised || inFrame) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    inFrame = true;
}

void ImmediateOverlay::EndFrame() {
    if (!initialised || !inFrame) return;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    inFrame = false;
}

void ImmediateOverlay::Shutdown() {
    if (!initialised) return;
    // Closes a frame still open without drawing it, before the backends and then the context go.
    if (inFrame) ImGui::EndFrame();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    initialised = inFrame = false;
}

} // namespace engine
