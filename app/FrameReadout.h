#pragma once
// The frame-rate readout in the bottom-left corner, drawn with Dear ImGui over the frame; F3 hides
// and shows it.
struct SDL_Window;
union SDL_Event;

namespace app {

class FrameReadout {
public:
    FrameReadout(SDL_Window* window, void* glContext);
    ~FrameReadout();
    void ProcessEvent(const SDL_Event& e);
    void Draw(float frameSeconds);

private:
    float smoothed_ = 1.f / 60.f;
    bool shown_ = true;
};

} // namespace app
