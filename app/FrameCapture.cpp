/*
 * Copies the frame just drawn out of OpenGL and writes it to an image file, logging an error and
 * returning false when the write fails.
 */
#include "app/FrameCapture.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <vector>

namespace app {

bool SaveFrame(const std::string& path, int width, int height) {
    std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // This must run before the buffers are swapped, because the back buffer's contents are
    // undefined afterwards.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    stbi_flip_vertically_on_write(1); // GL rows start at the bottom
    // The match is case-sensitive: "a.PNG" is written as JPEG.
    bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    int ok = png ? stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)
                 : stbi_write_jpg(path.c_str(), width, height, 4, pixels.data(), 92);
    stbi_flip_vertically_on_write(0);
    if (!ok) engine::Log::Error("screenshot could not be written: " + path);
    return ok != 0;
}

} // namespace app
