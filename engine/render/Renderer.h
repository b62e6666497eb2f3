#pragma once
// The frame: every enabled camera of the live scenes, in increasing depth, to the screen or its
// target; then lens flares. Draws are sorted by queue, shader and material, and the draw path
// reuses its buffers from frame to frame.
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Camera;

struct FrameStats {
    int cameras = 0;
    int drawCalls = 0;
    int culled = 0;          // renderers skipped by mask, distance or frustum
    int materialChanges = 0;
    int shaderChanges = 0;
    std::int64_t passPixels = 0; // the area of every pass drawn: screen, targets, cube faces
    int reflectionFaces = 0;     // live-reflection faces redrawn
    int samples = 0;             // the most multisamples a camera drew with
    float renderScale = 1;       // the screen cameras' buffer against the screen's width
};

class Renderer {
public:
    static void RenderFrame();
    // Draws one camera (what Camera::Render does).
    static void RenderCamera(Camera& camera);
    // The CPU half of drawing one camera: culling and the sorted draw list, without any GL
    // call; returns the number of draws (benchmarks of the culling cost).
    static int CollectCamera(const Camera& camera, int width, int height);
    // Reads the screen's last drawn frame (the window's back buffer) into a new image.
    static std::shared_ptr<Texture> Screenshot();
    // JPEG through stb_image_write; false if the file cannot be written.
    static bool WriteJPG(const Texture& image, const std::string& path, int quality = 90);
    static const FrameStats& LastFrameStats();
    // The number of the frame being (or last) drawn; visibility is judged per frame.
    static std::uint64_t FrameNumber();
};

} // namespace engine
