/*
 * Draws a frame: refreshes reflection probes, draws the cameras in depth order and stretches the
 * scaled scene buffer over the window. RenderFrame drives this through RefreshProbes, BeginScreen,
 * RenderCamera and EndScreen. Flat views and cube faces both end in DrawScene, which clears, lets
 * CollectDraws cull and sort, and then issues the GL calls while skipping state that is already
 * bound. The passes share a single State with the draw list, counters and screen target, so one
 * pass must finish before the next starts.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/QualitySettings.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/CubeMap.h"
#include "engine/render/DefaultTextures.h"
#include "engine/render/GLContext.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenBuffer.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderLibrary.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One sub-mesh of one renderer with its material, keyed for sorting.
struct DrawItem {
    // Sorted ascending; CollectDraws packs the render queue into bits 48 and up, so it outranks
    // everything else.
    std::uint64_t key;
    float depth;
    MeshRenderer* renderer;
    Material* material;
    int subMesh;
};

// What one pass draws from: a camera's settings with the view of a screen, a target or a face.
struct PassView {
    Mat4 view, proj, viewProj;
    Vec3 position, forward;
    int width = 1, height = 1;
    bool flipY = false; // cube faces are drawn upside down (see CubeMap)
    bool drawFlares = true;
};

struct State {
    // Refilled by CollectDraws for one view at a time. It holds raw renderer and material
    // pointers, so it is valid just for the pass that filled it.
    std::vector<DrawItem> draws;
    std::vector<Camera*> cameras;
    FrameStats stats, frameStats;
    std::uint64_t frame = 0;
    std::shared_ptr<Mesh> skyCube, flareQuad;
    OffscreenBuffer msaa;  // anti-aliased cameras draw here and resolve into their target
    OffscreenBuffer scene; // screen cameras at a render scale below 1, scaled up after them
    // Within RenderFrame: what screen cameras draw into, and its size.
    GLuint screenTarget = 0;
    int screenW = 0, screenH = 0;
    bool sceneUsed = false;
    bool probePass = false; // live cubes are not sampled while one of them is drawn
    bool shadows = true;
};

State& S() {
    static State s;
    return s;
}

const int kCubeId = PropertyToID("_Cube");

// Bounding sphere against the six planes of the clip volume.
bool InFrustum(const Mat4& vp, const Vec3& c, float r) {
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z, so adding each of
    // the first three matrix rows to the fourth, or subtracting it, gives the six planes with
    // their normals pointing inwards.
    Vec4 rows[4] = {glm::row(vp, 0), glm::row(vp, 1), glm::row(vp, 2), glm::row(vp, 3)};
    Vec4 planes[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                      rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (const Vec4& p : planes) {
        // The planes are not unit length, so the radius is scaled to match. A sphere is rejected
        // when it lies wholly behind one plane; one near a corner can pass although it is out of
        // view.
        float len = glm::length(Vec3(p));
        if (glm::dot(Vec3(p), c) + p.w < -r * len) return false;
    }
    return true;
}

// A live reflection in place of the baked cube it stands for.
TextureAsset* LiveCubeFor(TextureAsset* baked) {
    // Sampling a cube while drawing into it is undefined in GL, so probe passes get the baked one.
    if (S().probePass) return baked;
    for (ReflectionProbe* p : ReflectionProbe::Live())
        if (p->IsLive() && p->baked.get() == baked) return p->Cube().get();
    return baked;
}

TextureAsset* TextureFor(const ShaderProperty& prop, const Material& m) {
    if (auto t = m.GetTexture(prop.id)) {
        bool wantCube = prop.type == PropertyType::Cube;
        // A flat texture in a cube slot, or the reverse, falls through to the defaults, because
        // the sampler and the bind target must agree.
        if (t->IsCube() == wantCube) return wantCube ? LiveCubeFor(t.get()) : t.get();
    }
    if (prop.type == PropertyType::Cube) {
        if (RenderSettings::defaultReflection) return LiveCubeFor(RenderSettings::defaultReflection.get());
        if (RenderSettings::skybox && RenderSettings::skybox->IsCube()) return RenderSettings::skybox.get();
    }
    return &DefaultTexture(prop.defaultTexture);
}

void BindMaterial(Shader& shader, const Material& m) {
    const auto& props = shader.Properties();
    int unit = 0;
    for (std::size_t i = 0; i < props.size(); ++i) {
        const ShaderProperty& p = props[i];
        int loc = shader.PropertyLocation(int(i));
        if (p.type == PropertyType::Texture || p.type == PropertyType::Cube) {
            if (loc >= 0) {
                TextureAsset* t = TextureFor(p, m);
                // The unit is selected before GLId() runs, as a RenderTexture's GLId() may bind
                // the texture itself and would otherwise replace what the previous unit holds.
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                glBindTexture(p.type == PropertyType::Cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, t->GLId());
            }
            // Counted even without a location, so units follow the property order: if the second
            // of three textures has none, the third still uses unit 2.
            ++unit;
            continue;
        }
        if (loc < 0) continue;
        if (p.type == PropertyType::Float) glUniform1f(loc, m.GetFloat(p.id));
        else glUniform4fv(loc, 1, glm::value_ptr(m.GetVector(p.id)));
    }
}

void SetBlend(const Shader& s) {
    switch (s.Blend()) {
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
    case BlendMode::Alpha:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that it is not multiplied by itself: 0.5 drawn over 0
        // leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    }
    glDepthMask(s.DepthWrite() ? GL_TRUE : GL_FALSE);
    if (s.CullBack()) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    if (s.DepthOffset() != 0.f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(s.DepthOffset(), s.DepthOffset());
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

void SetFrameUniforms(Shader& s, const PassView& v) {
    glUniformMatrix4fv(s.BuiltinLocation(kBuiltinViewProj), 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glUniform3fv(s.BuiltinLocation(kBuiltinCameraPos), 1, glm::value_ptr(v.position));
    Vec3 sunDir = RenderSettings::fallbackSunDirection;
    Color sun = RenderSettings::fallbackSunColor;
    if (Light* l = Light::Sun()) {
        sunDir = l->Direction();
        sun = Color(l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity);
    }
    Vec3 toSun = -Normalized(sunDir);
    glUniform3fv(s.BuiltinLocation(kBuiltinSunDir), 1, glm::value_ptr(toSun));
    glUniform3f(s.BuiltinLocation(kBuiltinSunColor), sun.r, sun.g, sun.b);
    const Color& a = RenderSettings::ambientLight;
    glUniform3f(s.BuiltinLocation(kBuiltinAmbient), a.r, a.g, a.b);
    Vec3 fillDir[Light::kMaxFills], fillColor[Light::kMaxFills];
    for (int i = 0; i < Light::kMaxFills; ++i) {
        fillDir[i] = Vec3(0, 1, 0), fillColor[i] = Vec3(0.f);
        if (Light* l = Light::Fill(i)) {
            fillDir[i] = -Normalized(l->Direction());
            fillColor[i] = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
        }
    }
    glUniform3fv(s.BuiltinLocation(kBuiltinFillDir), Light::kMaxFills, glm::value_ptr(fillDir[0]));
    glUniform3fv(s.BuiltinLocation(kBuiltinFillColor), Light::kMaxFills, glm::value_ptr(fillColor[0]));
    const Color& fog = RenderSettings::fogColor;
    glUniform3f(s.BuiltinLocation(kBuiltinFogColor), fog.r, fog.g, fog.b);
    if (RenderSettings::fog) glUniform2f(s.BuiltinLocation(kBuiltinFogRange), RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
    else glUniform2f(s.BuiltinLocation(kBuiltinFogRange), 0, 0);
}

void DrawSky(const PassView& v) {
    TextureAsset* sky = RenderSettings::skybox ? RenderSettings::skybox.get() : nullptr;
    if (!sky || !sky->IsCube()) return;
    State& st = S();
    if (!st.skyCube) st.skyCube = Mesh::CreateBox(Vec3(2.f));
    Shader* s = SkyboxShader();
    if (!s->Program()) return;
    glUseProgram(s->Program());
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The box must not write depth, or geometry drawn after the sky would be tested against it.
    glDepthMask(GL_FALSE);
    glUniformMatrix4fv(s->BuiltinLocation(kBuiltinViewProj), 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glUniform3fv(s->BuiltinLocation(kBuiltinCameraPos), 1, glm::value_ptr(v.position));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, sky->GLId());
    glBindVertexArray(st.skyCube->BindForDraw());
    std::size_t off;
    int count;
    st.skyCube->SubMeshRange(0, off, count);
    // With an element buffer in the bound vertex array, the last argument is a byte offset into
    // it, not an address.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)off);
    glDepthMask(GL_TRUE);
}

void DrawFlares(const Camera& cam, const PassView& v) {
    const auto& flares = LensFlare::Live();
    if (flares.empty()) return;
    State& st = S();
    if (!st.flareQuad) st.flareQuad = Mesh::CreateQuad(1, 1);
    Shader* s = FlareShader();
    if (!s->Program()) return;
    glUseProgram(s->Program());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    // No depth test and no other check against geometry: a flare in front of the camera shows
    // through whatever covers it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(st.flareQuad->BindForDraw());
    std::size_t off;
    int count;
    st.flareQuad->SubMeshRange(0, off, count);
    GLint colorLoc = s->PropertyLocation(0);
    for (LensFlare* f : flares) {
        if (f->brightness <= 0.f || !(cam.cullingMask & (1u << (f->GetObject()->Layer() & 31)))) continue;
        Vec4 clip = v.viewProj * Vec4(f->GetObject()->Position(), 1.f);
        if (clip.w <= 0.f) continue;
        Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
        // The margin past 1 keeps a flare whose centre has just left the screen while its edge can
        // still be showing.
        if (std::abs(ndc.x) > 1.2f || std::abs(ndc.y) > 1.2f) continue;
        // In pixels, scaled from a 720-line screen: size 10 at brightness 4 and height 1080 gives
        // 10 * 2 * 1.5 = 30.
        float radius = f->size * std::sqrt(f->brightness) * float(v.height) / 720.f;
        Mat4 m(0.f);
        // The model matrix is a carrier here, not a transform: its first column holds the centre
        // and the half-size in normalised device units. 30 pixels at width 1920 become 30 * 2 /
        // 1920 = 0.03125.
        m[0] = Vec4(ndc, radius * 2.f / float(v.width), radius * 2.f / float(v.height));
        glUniformMatrix4fv(s->BuiltinLocation(kBuiltinModel), 1, GL_FALSE, glm::value_ptr(m));
        float k = std::min(f->brightness, 1.f);
        glUniform4f(colorLoc, f->color.r, f->color.g, f->color.b, k * f->color.a);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)off);
        ++st.stats.drawCalls;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// Collects and sorts what `cam` sees from `v`: culling by mask, distance and frustum, no GL.
void CollectDraws(const Camera& cam, const PassView& v) {
    State& st = S();
    st.draws.clear();
    static Shader* const blobShadow = Shader::Find("BlobShadow");
    for (MeshRenderer* r : MeshRenderer::Live()) {
        Object* o = r->GetObject();
        if (!r->mesh || r->SharedMaterials().empty()) continue;
        int layer = o->Layer() & 31;
        if (!(cam.cullingMask & (1u << layer))) { ++st.stats.culled; continue; }
        Bounds b = r->WorldBounds();
        float radius = glm::length(b.extents);
        float limit = cam.layerCullDistances[std::size_t(layer)] > 0.f ? cam.layerCullDistances[std::size_t(layer)]
                                                                        : cam.farClipPlane;
        float along = glm::dot(b.center - v.position, v.forward);
        float dist = cam.layerCullSpherical ? glm::length(b.center - v.position) : along;
        // The near edge of the sphere decides: with limit 100 and radius 5, centre distance 104 is
        // kept and 106 is dropped.
        if (dist - radius > limit || !InFrustum(v.viewProj, b.center, radius)) { ++st.stats.culled; continue; }
        // Any view counts, probe faces and CollectCamera included; RenderFrame later passes the
        // same frame number to UpdateVisibility.
        r->MarkSeen(st.frame);
        const auto& mats = r->SharedMaterials();
        int subs = r->mesh->SubMeshCount();
        for (int i = 0; i < subs && i < int(mats.size()); ++i) {
            Material* m = mats[std::size_t(i)].get();
            if (!m) continue;
            if (!st.shadows && m->GetShader() == blobShadow) continue; // the level leaves them out
            // The limit keeps a negative or huge queue from spilling out of the 16 bits it gets in
            // the key.
            int queue = std::clamp(m->RenderQueue(), 0, 5000);
            std::uint64_t key;
            if (queue >= 2500) {
                // Transparent: back to front within the queue.
                auto d = std::uint64_t(std::clamp(1.f - along / std::max(cam.farClipPlane, 1.f), 0.f, 1.f) * 16777215.f);
                // Depth is inverted into 24 bits, so farther items get smaller keys: with the far
                // plane at 1000, distance 500 gives 8388607 and 250 gives 12582911. The queue
                // comes first, the shader's low 12 bits last.
                key = (std::uint64_t(queue) << 48) | (d << 24) | std::uint64_t(m->GetShader()->SortKey() & 0xFFF);
            } else {
                // Opaque items are grouped by shader and then by material to save state changes.
                // The address just brings equal materials together and its order means nothing.
                // Two materials sharing the low 32 bits may cost extra binds, but DrawScene
                // compares the full pointers.
                key = (std::uint64_t(queue) << 48) | (std::uint64_t(m->GetShader()->SortKey() & 0xFFFF) << 32) |
                      (reinterpret_cast<std::uintptr_t>(m) & 0xFFFFFFFFu);
            }
            st.draws.push_back({key, along, r, m, i});
        }
    }
    std::sort(st.draws.begin(), st.draws.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.key != b.key ? a.key < b.key : a.depth < b.depth;
    });

}

// Collects, sorts and draws what `cam` sees from `v` into the bound target.
void DrawScene(const Camera& cam, const PassView& v) {
    State& st = S();
    // --- clear ---
    glDepthMask(GL_TRUE);
    // glClear obeys the scissor and the colour and depth masks, so what an earlier pass left has
    // to be undone first.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (cam.clearFlags) {
    case ClearFlags::Skybox:
    case ClearFlags::SolidColor:
        // The sky case clears colour too, since DrawSky draws nothing without a cube skybox.
        glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearFlags::Nothing: break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clockwise fronts in the left-handed world; the mirrored cube-face view turns them over.
    glFrontFace(v.flipY ? GL_CCW : GL_CW);
    bool frontFlipped = false; // the winding in force is the mirrored one
    glCullFace(GL_BACK);

    // --- collect ---
    st.stats.passPixels += std::int64_t(v.width) * v.height;
    CollectDraws(cam, v);

    // --- draw ---
    bool skyDone = cam.clearFlags != ClearFlags::Skybox;
    // These mirror what GL has bound, so runs of equal state cost no calls. Null means bind again.
    Shader* shader = nullptr;
    Material* material = nullptr;
    unsigned materialVersion = 0;
    Mesh* mesh = nullptr;
    for (const DrawItem& d : st.draws) {
        // The sky goes after the opaque geometry, so covered pixels are never shaded twice.
        if (!skyDone && (d.key >> 48) >= 2500) {
            DrawSky(v);
            skyDone = true;
            // DrawSky has put in its own program, blend state and vertex array. Clearing shader
            // makes the next item set all of that again, its material included.
            shader = nullptr;
            mesh = nullptr;
        }
        Shader* s = d.material->GetShader();
        if (s != shader) {
            if (!s->Program()) continue;
            glUseProgram(s->Program());
            SetBlend(*s);
            SetFrameUniforms(*s, v);
            shader = s;
            material = nullptr;
            ++st.stats.shaderChanges;
        }
        if (d.material != material || d.material->Version() != materialVersion) {
            BindMaterial(*s, *d.material);
            material = d.material;
            materialVersion = d.material->Version();
            ++st.stats.materialChanges;
        }
        if (d.renderer->mesh.get() != mesh) {
            mesh = d.renderer->mesh.get();
            glBindVertexArray(mesh->BindForDraw());
        }
        Mat4 model = d.renderer->GetObject()->LocalToWorldMatrix();
        // The inverse transpose keeps normals at right angles to surfaces under uneven scale:
        // stretching x by 2 scales normal x by 0.5.
        Mat3 normal = glm::transpose(glm::inverse(Mat3(model)));
        // A mirrored object (negative scale) turns its triangles the other way round.
        bool mirrored = glm::determinant(Mat3(model)) < 0.f;
        if (mirrored != frontFlipped) {
            frontFlipped = mirrored;
            // Two mirrorings cancel: a negatively scaled object in a cube face is back to
            // clockwise fronts.
            glFrontFace((v.flipY != mirrored) ? GL_CCW : GL_CW);
        }
        glUniformMatrix4fv(s->BuiltinLocation(kBuiltinModel), 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(s->BuiltinLocation(kBuiltinNormalMatrix), 1, GL_FALSE, glm::value_ptr(normal));
        std::size_t off;
        int count;
        mesh->SubMeshRange(d.subMesh, off, count);
        if (count > 0) {
            glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)off);
            ++st.stats.drawCalls;
        }
    }
    if (frontFlipped) glFrontFace(v.flipY ? GL_CCW : GL_CW);
    if (!skyDone) DrawSky(v);
    if (v.drawFlares) DrawFlares(cam, v);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Left on because BeginScreen clears depth without setting the mask itself, and a clear skips
    // depth while it is off.
    glDepthMask(GL_TRUE);
}

PassView ViewOf(const Camera& cam) {
    PassView v;
    v.view = cam.ViewMatrix();
    v.proj = cam.ProjectionMatrix();
    v.viewProj = v.proj * v.view;
    v.position = cam.GetObject()->Position();
    v.forward = cam.GetObject()->Forward();
    v.width = cam.PixelWidth();
    v.height = cam.PixelHeight();
    return v;
}

// Where a camera without a target draws: the screen, or the scaled scene buffer in a frame.
GLuint ScreenFramebuffer() { return S().screenTarget; }

// The quality level decides for the screen; a camera's own switch serves its target (pictures,
// screenshots).
int Samples(const Camera& cam, const QualityLevel& level) {
    if (!cam.targetTexture) return level.antiAliasing;
    return cam.antiAliasing ? 4 : 0;
}

} // namespace

void RenderToCubemap(Camera& cam, RenderTexture& cube, int faceMask);

// Runs the culling half of a pass and returns the number of draws. It overwrites the shared draw
// list and adds to the culled counter.
int Renderer::CollectCamera(const Camera& cam, int width, int height) {
    PassView v = ViewOf(cam);
    v.width = width;
    v.height = height;
    CollectDraws(cam, v);
    return int(S().draws.size());
}

void Renderer::RenderCamera(Camera& cam) {
    if (!HasGLContext() || !cam.GetObject()) return;
    State& st = S();
    if (cam.targetTexture && cam.targetTexture->IsCube()) {
        // A cube target is filled by RenderToCubemap; drawing it flat means face +Z.
        RenderToCubemap(cam, *cam.targetTexture, 1 << 4);
        return;
    }
    ++st.stats.cameras;
    PassView v = ViewOf(cam);
    // screenW is 0 outside RenderFrame; a camera drawn on its own then keeps its own pixel size.
    if (!cam.targetTexture && st.screenW > 0) {
        v.width = st.screenW;
        v.height = st.screenH;
    }
    int samples = Samples(cam, QualitySettings::Current());
    // If the driver refuses the samples, msaa is false and the camera draws straight into its
    // target.
    bool msaa = samples > 0 && st.msaa.Bind(v.width, v.height, samples);
    if (msaa) st.stats.samples = std::max(st.stats.samples, samples);
    if (!msaa) {
        if (cam.targetTexture) {
            if (!cam.targetTexture->Bind()) return;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
            glViewport(0, 0, v.width, v.height);
        }
    }
    if (!cam.targetTexture) st.sceneUsed = true;
    DrawScene(cam, v);
    if (msaa) {
        // Resolve the samples into the real target.
        if (cam.targetTexture) {
            if (!cam.targetTexture->Bind()) return;
        } else {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, ScreenFramebuffer());
        }
        // Set after the target, because binding GL_FRAMEBUFFER in targetTexture->Bind() sets the
        // read side as well.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, st.msaa.Framebuffer());
        // A multisampled blit must keep the size, so at a lower render scale the samples are
        // resolved into the scene buffer first and EndScreen does the stretching.
        glBlitFramebuffer(0, 0, v.width, v.height, 0, 0, v.width, v.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
}


bool Camera::RenderToCubemap(RenderTexture& cube, int faceMask) {
    if (!cube.IsCube()) return false;
    engine::RenderToCubemap(*this, cube, faceMask);
    return true;
}

void RenderToCubemap(Camera& cam, RenderTexture& cube, int faceMask) {
    if (!HasGLContext() || !cam.GetObject()) return;
    static const Vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Up for the +Y and -Y faces lies along Z, since an up vector parallel to the view direction
    // would leave the roll undefined.
    static const Vec3 ups[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
    State& st = S();
    for (int f = 0; f < 6; ++f) {
        if (!(faceMask & (1 << f))) continue;
        if (!cube.Bind(f)) return;
        ++st.stats.cameras;
        PassView v;
        // The camera gives its position, clip planes and culling; its rotation is not used, so the
        // faces stay aligned with the world axes.
        v.position = cam.GetObject()->Position();
        v.forward = axes[f];
        Mat4 world = glm::translate(Mat4(1.f), v.position) * glm::mat4_cast(LookRotation(axes[f], ups[f]));
        // The world looks along +Z and GL along -Z: a point 5 ahead has z 5 after the inverse and
        // -5 after the scale.
        v.view = glm::scale(Mat4(1.f), Vec3(1, 1, -1)) * glm::inverse(world);
        // Mirrored vertically: GL keeps cube faces top row first.
        v.proj = glm::scale(Mat4(1.f), Vec3(1, -1, 1)) *
                 glm::perspective(glm::radians(90.f), 1.f, cam.nearClipPlane, cam.farClipPlane);
        v.viewProj = v.proj * v.view;
        v.width = v.height = cube.Width();
        v.flipY = true;
        v.drawFlares = false;
        DrawScene(cam, v);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, ScreenFramebuffer());
}

namespace {

// The live reflections' share of faces for this frame, drawn before any camera samples them.
void RefreshProbes(const QualityLevel& level) {
    State& st = S();
    for (ReflectionProbe* p : ReflectionProbe::Live()) {
        int mask = p->FacesDue(level);
        if (!mask || !p->Cube() || !p->ProbeCamera()) continue;
        st.probePass = true;
        RenderToCubemap(*p->ProbeCamera(), *p->Cube(), mask);
        st.probePass = false;
        // Called after the draw, so a new cube is not sampled before its faces have content.
        p->FacesDrawn();
        for (int f = 0; f < 6; ++f) st.stats.reflectionFaces += (mask >> f) & 1;
    }
}

// Screen cameras draw into a smaller buffer below scale 1; it is stretched over the screen
// once they are done.
void BeginScreen(const QualityLevel& level) {
    State& st = S();
    int w = std::max(Screen::Width(), 1), h = std::max(Screen::Height(), 1);
    float scale = std::clamp(level.renderScale, 0.25f, 1.f);
    // Full size and framebuffer 0 are set first, so both early returns below leave cameras drawing
    // directly to the window.
    st.screenTarget = 0;
    st.screenW = w;
    st.screenH = h;
    st.sceneUsed = false;
    if (scale >= 1.f) return;
    // At scale 0.75 a 1280 by 720 window gives 960 by 540; rounding can't go below one pixel.
    int sw = std::max(1, int(std::lround(float(w) * scale))), sh = std::max(1, int(std::lround(float(h) * scale)));
    if (!st.scene.Bind(sw, sh, 0)) return;
    // The buffer outlives the frame, and a camera whose clear flags keep colour or depth would
    // start on the last frame's picture.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    st.screenTarget = st.scene.Framebuffer();
    st.screenW = sw;
    st.screenH = sh;
    st.stats.renderScale = float(sw) / float(w);
}

void EndScreen() {
    State& st = S();
    if (st.screenTarget && st.sceneUsed) {
        int w = std::max(Screen::Width(), 1), h = std::max(Screen::Height(), 1);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, st.screenTarget);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Sizes differ here, which GL allows because the scene buffer was made with 0 samples.
        glBlitFramebuffer(0, 0, st.screenW, st.screenH, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    st.screenTarget = 0;
    st.screenW = st.screenH = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace

void Renderer::RenderFrame() {
    State& st = S();
    // Advanced before drawing, so the marks from MarkSeen and the call to UpdateVisibility use the
    // same number.
    ++st.frame;
    st.stats = {};
    if (HasGLContext()) {
        const QualityLevel& level = QualitySettings::Current();
        st.shadows = level.shadows;
        RefreshProbes(level);
        st.cameras.assign(Camera::Live().begin(), Camera::Live().end());
        // Lower depth draws first and later cameras go on top; stable sorting keeps cameras of
        // equal depth in list order.
        std::stable_sort(st.cameras.begin(), st.cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        BeginScreen(level);
        for (Camera* c : st.cameras) RenderCamera(*c);
        EndScreen();
    }
    for (MeshRenderer* r : MeshRenderer::Live()) r->UpdateVisibility(st.frame);
    // Cameras drawn outside a frame still add to stats; the copy keeps those out of
    // LastFrameStats.
    st.frameStats = st.stats;
}

std::shared_ptr<Texture> Renderer::Screenshot() {
    if (!HasGLContext()) return nullptr;
    int w = std::max(Screen::Width(), 1), h = std::max(Screen::Height(), 1);
    auto t = Texture::Create(w, h);
    // Framebuffer 0 holds the finished picture once EndScreen has stretched the scene buffer into
    // it, so this belongs after RenderFrame.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, t->Pixels32().data());
    // Blending can leave alpha values in the window that would make parts of the picture
    // see-through.
    for (auto& p : t->Pixels32()) p.a = 255;
    t->MarkChanged();
    return t;
}

bool Renderer::WriteJPG(const Texture& image, const std::string& path, int quality) {
    return image.SaveJPG(path, quality);
}

const FrameStats& Renderer::LastFrameStats() { return S().frameStats; }
std::uint64_t Renderer::FrameNumber() { return S().frame; }

} // namespace engine
