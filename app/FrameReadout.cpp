/*
 * Owns the Dear ImGui context from construction to destruction and draws one ImGui frame over each
 * game frame. Events have to pass through ProcessEvent so that ImGui and the F3 switch see them.
 */
#include "app/FrameReadout.h"

#include "engine/render/Renderer.h"
#include "game/car/DashBoard.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <SDL.h>

namespace app {

FrameReadout::FrameReadout(SDL_Window* window, void* glContext) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // nothing to remember between runs
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

FrameReadout::~FrameReadout() {
    // Shut down in the reverse of the constructor's order: the backends still need the context.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void FrameReadout::ProcessEvent(const SDL_Event& e) {
    ImGui_ImplSDL2_ProcessEvent(&e);
    // Key repeats are skipped, or holding F3 would make the readout flicker.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) shown_ = !shown_;
}

void FrameReadout::Draw(float frameSeconds) {
    // Each frame moves the average a tenth of the way: from 20 ms, one 120 ms frame gives 30 ms.
    smoothed_ += (frameSeconds - smoothed_) * 0.1f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    if (shown_) {
        // The bottom-left corner, under the screens' buttons: every top bar has buttons in its middle.
        ImGui::SetNextWindowPos(ImVec2(4, ImGui::GetIO().DisplaySize.y - 4), 0, ImVec2(0, 1));
        ImGui::SetNextWindowBgAlpha(0.35f);
        ImGui::Begin("fps", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                         ImGuiWindowFlags_NoNav);
        const auto& stats = engine::Renderer::LastFrameStats();
        ImGui::Text("%.0f FPS  %.1f ms  %d draws", smoothed_ > 0 ? 1.f / smoothed_ : 0.f, smoothed_ * 1000.f,
                    stats.drawCalls);
        ImGui::End();
    }
    // Outside the F3 test, so the dashboards are drawn even while the readout is hidden.
    DashBoard::DrawAll();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace app
