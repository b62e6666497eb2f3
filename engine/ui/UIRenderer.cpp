/*
 * Turns the laid-out interface into one vertex list, one index list and a run of draw commands,
 * then sends them to OpenGL. BuildFrame walks the layout's canvases and hands each element to
 * Emit, which transforms, snaps and clips its mesh and merges it into the last command when the
 * texture matches. Draw prepares the GL objects, calls BuildFrame, uploads both lists and issues
 * one call per command. The functions share the single State behind S(), so this code is not meant
 * for several threads at once.
 */
#include "engine/ui/UIRenderer.h"

#include "engine/core/Object.h"
#include "engine/platform/Window.h"
#include "engine/render/GLContext.h"
#include "engine/render/Texture.h"
#include "engine/ui/ConvexClip.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UILayout.h"

#include <cmath>
#include <span>
#include <vector>

namespace engine {
namespace {

// GLSL inside the GLES 3.0 subset, so the same source serves a phone later.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUV) * vColor;
}
)";

// A run of consecutive indices; `first` and `count` are in indices, not triangles or bytes.
struct DrawCommand {
    TextureAsset* texture; // nullptr: plain colour
    GLsizei first, count;
};

// Lives from frame to frame, so the vectors keep their capacity after clear(). EnsureGL and
// Shutdown replace it whole, which also drops any frame built so far.
struct State {
    void* context = nullptr;
    GLuint program = 0, vao = 0, vbo = 0, ebo = 0, white = 0;
    GLint uScreen = -1, uTexture = -1;
    // Allocated sizes of the GL buffers, not the bytes in use; 0 makes the first draw allocate.
    size_t vboBytes = 0, eboBytes = 0;
    std::vector<UIVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand> commands;
    UIMesh scratch;
    // a masked element's triangles while they are cut
    std::vector<UIVertex> whole, cut, cutScratch;
    std::vector<std::uint32_t> tris;
    int drawCalls = 0, triangles = 0;
};

State& S() {
    static State s;
    return s;
}

GLuint Compile(GLenum type, const char* src) {
    GLuint sh = glCreateShader(type);
    glShaderSource(sh, 1, &src, nullptr);
    glCompileShader(sh);
    return sh;
}

// Creates the GL objects on first use and again when the current context changes; otherwise it
// returns early. If linking fails, program stays 0, so the next call tries again.
bool EnsureGL() {
    State& s = S();
    void* ctx = CurrentGLContext();
    if (!ctx) return false;
    if (s.context == ctx && s.program) return true;
    // A new context: names from an old one are meaningless here.
    s = State{};
    s.context = ctx;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    s.program = glCreateProgram();
    glAttachShader(s.program, vs);
    glAttachShader(s.program, fs);
    glLinkProgram(s.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(s.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(s.program);
        s.program = 0;
        return false;
    }
    s.uScreen = glGetUniformLocation(s.program, "uScreen");
    s.uTexture = glGetUniformLocation(s.program, "uTexture");
    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ebo);
    // The vertex array records the attribute layout and the element buffer, and each attribute
    // pointer takes the array buffer bound at that moment, so the binds must come first.
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ebo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes from 0..255 to 0..1 for the shader's vec4.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);
    // One white texel lets untextured elements use the same shader: 1 * vColor leaves the vertex
    // colour as it is.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Replaces the triangles from `firstIndex` on (over vertices from `base` on) by their parts
// inside `outline`.
void ClipTriangles(std::uint32_t base, size_t firstIndex, std::span<const Vec2> outline) {
    State& s = S();
    std::vector<UIVertex>& whole = s.whole;
    std::vector<std::uint32_t>& tris = s.tris;
    // The tail is copied out first because the results are written back over the same range.
    whole.assign(s.vertices.begin() + std::ptrdiff_t(base), s.vertices.end());
    tris.assign(s.indices.begin() + std::ptrdiff_t(firstIndex), s.indices.end());
    s.vertices.resize(base);
    s.indices.resize(firstIndex);
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        // The indices count from the start of the frame's list, while `whole` starts at `base`.
        const UIVertex tri[3] = {whole[tris[t] - base], whole[tris[t + 1] - base], whole[tris[t + 2] - base]};
        if (InsideConvex(tri[0].position, outline) && InsideConvex(tri[1].position, outline) &&
            InsideConvex(tri[2].position, outline))
            s.cut.assign(tri, tri + 3); // wholly inside: as it is
        else
            ClipToConvex(tri, outline, s.cut, s.cutScratch);
        // Nothing is left of a triangle that lies wholly outside.
        if (s.cut.empty()) continue;
        std::uint32_t first = std::uint32_t(s.vertices.size());
        s.vertices.insert(s.vertices.end(), s.cut.begin(), s.cut.end());
        // The cut polygon is convex, so a fan from its first corner fills it: five corners give
        // 0-1-2, 0-2-3 and 0-3-4.
        for (std::uint32_t k = 1; k + 1 < s.cut.size(); ++k) {
            s.indices.push_back(first);
            s.indices.push_back(first + k);
            s.indices.push_back(first + k + 1);
        }
    }
}

// Appends one element to the frame. Snapping comes before clipping because it counts on groups of
// four vertices, which clipping breaks up.
void Emit(Graphic& g, const Rect& rect, const Mat4& m, float ppu, std::span<const Vec2> clip) {
    State& s = S();
    UIMesh& mesh = s.scratch;
    mesh.Clear();
    g.PopulateMesh(mesh, rect, ppu);
    if (mesh.indices.empty()) return;
    TextureAsset* tex = g.MainTexture();
    std::uint32_t base = std::uint32_t(s.vertices.size());
    // No rotation or shear: x and y do not mix. Rounding the glyphs of turned text would make them
    // jump off their slanted line.
    bool axisAligned = m[1][0] == 0.f && m[0][1] == 0.f;
    bool snap = axisAligned && g.SnapsToPixels();
    // Elements lie in their z = 0 plane: only the 2D part of the matrix matters.
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1], tx = m[3][0], ty = m[3][1];
    s.vertices.resize(base + mesh.vertices.size());
    UIVertex* out = s.vertices.data() + base;
    for (const UIVertex& v : mesh.vertices) {
        *out = v;
        out->position = Vec2(a * v.position.x + b * v.position.y + tx, c * v.position.x + d * v.position.y + ty);
        ++out;
    }
    if (snap) {
        // Glyph quads (four vertices each) move to whole pixels so text stays sharp.
        for (size_t q = base; q + 3 < s.vertices.size(); q += 4) {
            // The whole quad moves by its first corner's rounding, so its size stays: a corner at
            // (10.4, 20.7) shifts all four by (-0.4, 0.3).
            Vec2 d = glm::round(s.vertices[q].position) - s.vertices[q].position;
            for (size_t k = 0; k < 4; ++k) s.vertices[q + k].position += d;
        }
    }
    GLsizei first = GLsizei(s.indices.size());
    // Mesh indices start at 0 for every element; with base 8, index 2 becomes 10.
    for (auto i : mesh.indices) s.indices.push_back(base + i);
    if (!clip.empty()) ClipTriangles(base, size_t(first), clip);
    GLsizei count = GLsizei(s.indices.size()) - first;
    // An element clipped away entirely must not add an empty command, which would also split a
    // batch.
    if (count == 0) return;
    // Only the last command may grow: its indices end where these begin, and joining an earlier
    // one would change what covers what.
    if (!s.commands.empty() && s.commands.back().texture == tex) s.commands.back().count += count;
    else s.commands.push_back({tex, first, count});
}

} // namespace

// Touches no GL, and starts from empty lists, so repeated calls do not pile up. The order of
// canvases and elements in the layout is the painting order.
void UIRenderer::BuildFrame() {
    State& s = S();
    s.vertices.clear();
    s.indices.clear();
    s.commands.clear();
    const UILayout& layout = UILayout::ForDrawing();
    for (const UILayout::CanvasSpan& c : layout.Canvases())
        for (size_t i = c.first; i < c.first + c.count; ++i) {
            const UILayout::Element& e = layout.Elements()[i];
            Emit(*e.graphic.Get(), e.rect, e.toScreen, c.pixelsPerUnit, layout.ClipOf(e));
        }
}

void UIRenderer::Draw() {
    State& s = S();
    s.drawCalls = s.triangles = 0;
    // Must come before BuildFrame, since a new context resets the state and would throw the built
    // lists away.
    if (!EnsureGL()) return;
    BuildFrame();
    if (s.commands.empty()) return;

    // Textures changed on the CPU (a font atlas with new glyphs) go up first.
    for (auto& c : s.commands)
        if (auto* t = dynamic_cast<Texture*>(c.texture); t && t->UploadPending()) t->Apply(false);

    // Remembered so that the switches can be put back after drawing.
    GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND),
              scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE as its source factor so that coverage adds up: a half-opaque element over
    // an opaque pixel gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    int w = Screen::Width(), h = Screen::Height();
    glViewport(0, 0, w, h);

    glUseProgram(s.program);
    // The shader maps pixels to clip space with this size: at a width of 1920, x = 960 becomes 0,
    // the middle.
    glUniform2f(s.uScreen, float(w), float(h));
    glUniform1i(s.uTexture, 0);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    size_t vb = s.vertices.size() * sizeof(UIVertex), ib = s.indices.size() * sizeof(std::uint32_t);
    // Grow the buffers only when needed; otherwise rewrite them in place.
    if (vb > s.vboBytes) {
        // Twice the need leaves room to grow: 6000 bytes allocate 12000, and the next allocation
        // waits until a frame exceeds that.
        s.vboBytes = vb * 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.vboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), s.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ebo);
    if (ib > s.eboBytes) {
        s.eboBytes = ib * 2;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(s.eboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), s.indices.data());
    glActiveTexture(GL_TEXTURE0);
    for (auto& c : s.commands) {
        GLuint id = c.texture ? c.texture->GLId() : s.white;
        // A texture without a GL name yet is drawn as plain colour.
        glBindTexture(GL_TEXTURE_2D, id ? id : s.white);
        // With an element buffer bound, the last argument is a byte offset: first = 6 gives 24.
        glDrawElements(GL_TRIANGLES, c.count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(c.first) * sizeof(std::uint32_t)));
        ++s.drawCalls;
        s.triangles += c.count / 3;
    }
    // Unbound so that later element buffer binds elsewhere do not alter this vertex array.
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

// Draw zeroes both counters at its start, so a call that draws nothing reports 0.
int UIRenderer::LastDrawCalls() { return S().drawCalls; }
int UIRenderer::LastTriangles() { return S().triangles; }

// GL names mean something only in the context that made them, so under another context they are
// forgotten, not deleted. A later Draw builds everything anew.
void UIRenderer::Shutdown() {
    State& s = S();
    if (s.program && s.context == CurrentGLContext()) {
        glDeleteProgram(s.program);
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ebo);
        glDeleteTextures(1, &s.white);
    }
    s = State{};
}

} // namespace engine
