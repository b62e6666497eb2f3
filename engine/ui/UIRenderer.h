#pragma once
// Draws every active canvas over the frame, bottom canvas first, each in tree order (a parent
// under its children, earlier siblings under later ones). Call Draw() after the 3D pass; it
// batches consecutive elements that share a texture into one draw call and reuses its
// buffers from frame to frame.
#include <cstddef>

namespace engine {

class UIRenderer {
public:
    // Draws into the bound framebuffer over a viewport of the screen's size.
    static void Draw();
    // Draw calls and triangles of the last Draw (for tests and benchmarks).
    static int LastDrawCalls();
    static int LastTriangles();
    // Builds the frame's triangles without drawing (benchmarks; no GL needed).
    static void BuildFrame();
    // Frees the GL objects (before the context goes away).
    static void Shutdown();
};

} // namespace engine
