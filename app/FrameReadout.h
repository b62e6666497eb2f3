#pragma once
// The frame-rate readout in the corner, drawn with Dear ImGui over the frame.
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
};

} // namespace app
