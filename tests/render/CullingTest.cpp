/*
 * Checks what a rendered frame shows: which objects count as visible, which events that raises,
 * and how two cameras and a flare combine in one target. The tests call Renderer::RenderFrame
 * rather than one camera's Render, so the cameras' enabled state and depth order take part. Each
 * test sets up the scene, renders, and only then reads IsVisible, the counters or the pixels,
 * since these answers describe the last frame and not the current positions.
 */
#include "RenderFixture.h"

#include "engine/render/LensFlare.h"

using namespace engine;
using rendertest::Near;

namespace {

// Receives the events just by sitting on the renderer's own object; the test registers it nowhere
// else. The counts are never reset, so expected values are running totals.
struct VisibilityCounter : Component, VisibilityListener {
    int shown = 0, hidden = 0;
    void OnBecameVisible() override { ++shown; }
    void OnBecameInvisible() override { ++hidden; }
};

class Culling : public rendertest::RenderTest {
protected:
    MeshRenderer* Ball(Vec3 pos, int layer) {
        auto m = Material::Create("Unlit", "ball");
        Object* o = Object::Create("ball");
        o->SetPosition(pos);
        o->SetLayer(layer);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::CreateSphere(0.5f, 8);
        r->SetSharedMaterial(m);
        return r;
    }
};

TEST_F(Culling, VisibilityEventsFollowTheCamera) {
    Camera* cam = MakeCamera(32, Color::Black(), Vec3(0));
    MeshRenderer* r = Ball(Vec3(0, 0, 5), 0);
    auto* counter = r->GetObject()->AddComponent<VisibilityCounter>();
    Renderer::RenderFrame();
    EXPECT_TRUE(r->IsVisible());
    EXPECT_EQ(counter->shown, 1);
    Renderer::RenderFrame();
    EXPECT_EQ(counter->shown, 1); // no repeat while it stays in view
    r->GetObject()->SetPosition(Vec3(0, 0, -5)); // behind the camera
    Renderer::RenderFrame();
    EXPECT_FALSE(r->IsVisible());
    EXPECT_EQ(counter->hidden, 1);
    r->GetObject()->SetPosition(Vec3(0, 0, 5));
    Renderer::RenderFrame();
    EXPECT_EQ(counter->shown, 2);
    // The ball stays at z 5, inside the view, so the second hidden event can come only from losing
    // the camera.
    cam->SetEnabled(false); // nobody draws it any more
    Renderer::RenderFrame();
    EXPECT_EQ(counter->hidden, 2);
}

TEST_F(Culling, MaskAndPerLayerDistancesDecideWhatIsDrawn) {
    Camera* cam = MakeCamera(32, Color::Black(), Vec3(0));
    cam->farClipPlane = 200;
    struct Case {
        const char* what;
        Vec3 pos;
        int layer;
        std::uint32_t mask;
        float layerDistance;
        bool spherical;
        bool drawn;
    };
    // A layerDistance of 0 sets no limit of its own: the ball at 30 is drawn, and the one at 260
    // is dropped by the far plane at 200.
    const Case cases[] = {
        {"in view", {0, 0, 30}, 9, ~0u, 0, false, true},
        {"layer masked off", {0, 0, 30}, 9, ~(1u << 9), 0, false, false},
        {"other layer masked off", {0, 0, 30}, 9, ~(1u << 10), 0, false, true},
        {"beyond its layer distance", {0, 0, 50}, 9, ~0u, 40, false, false},
        {"within its layer distance", {0, 0, 35}, 9, ~0u, 40, false, true},
        // 34 deep but 45 away: planar culling keeps it, spherical drops it.
        {"planar keeps off-axis", {30, 0, 34}, 9, ~0u, 40, false, true},
        {"spherical drops off-axis", {30, 0, 34}, 9, ~0u, 40, true, false},
        {"beyond the far plane", {0, 0, 260}, 9, ~0u, 0, false, false},
    };
    // Keeps the off-axis cases inside the frustum: 30 across at depth 34 is about 41 degrees off
    // the axis, within the half angle of 60. A field of 60 would hide that ball whatever the layer
    // distance.
    cam->fieldOfView = 120;
    for (const Case& c : cases) {
        MeshRenderer* r = Ball(c.pos, c.layer);
        cam->cullingMask = c.mask;
        cam->layerCullDistances.fill(0);
        cam->layerCullDistances[9] = c.layerDistance;
        cam->layerCullSpherical = c.spherical;
        Renderer::RenderFrame();
        EXPECT_EQ(r->IsVisible(), c.drawn) << c.what;
        Object::DestroyImmediate(r->GetObject());
    }
}

TEST_F(Culling, CamerasDrawInDepthOrderAndFlaresShowOnTop) {
    // Two cameras into one target: the later (higher depth) clears only depth and adds its quad.
    Camera* back = MakeCamera(32, Color(0, 0, 1));
    Camera* front = MakeCamera(32, Color(0, 1, 0));
    front->targetTexture = back->targetTexture;
    front->depth = 1;
    back->depth = 0;
    // Keeps the blue that back has drawn; a colour clear would leave front's green at (2, 2).
    front->clearFlags = ClearFlags::Depth;
    back->cullingMask = 1u << 3;
    front->cullingMask = 1u << 4;
    auto red = Material::Create("Unlit", "red");
    red->SetColor("_Color", Color(1, 0, 0));
    MakeQuad(red, Vec3(0), 1.f)->GetObject()->SetLayer(4);
    Renderer::RenderFrame();
    auto img = back->targetTexture->ToTexture();
    EXPECT_TRUE(Near(img->GetPixel(16, 16), Color(1, 0, 0)));
    EXPECT_TRUE(Near(img->GetPixel(2, 2), Color(0, 0, 1)));

    // A flare is drawn at its light's screen point, coloured and scaled by brightness.
    Object* lamp = Object::Create("light");
    lamp->SetPosition(Vec3(1, 1, 0));
    lamp->SetLayer(3);
    auto* flare = lamp->AddComponent<LensFlare>();
    flare->color = Color(1, 1, 0);
    flare->brightness = 1.f;
    flare->size = 400.f; // about 18 pixels here
    Renderer::RenderFrame();
    Vec3 sp = back->WorldToScreenPoint(lamp->Position());
    // Reads the target afresh on each call, so it serves every later frame; sp stays valid because
    // neither camera nor lamp moves.
    auto at = [&](int dx) { return back->targetTexture->ToTexture()->GetPixel(int(sp.x) + dx, int(sp.y)); };
    Color lit = at(0);
    EXPECT_GT(lit.r, 0.9f);
    EXPECT_GT(lit.g, 0.9f);
    // Five pixels out is inside the flare's half width of about 9, and the blue behind it adds no
    // red.
    float rim = at(-5).r;
    flare->brightness = 0.25f;
    Renderer::RenderFrame();
    EXPECT_LT(at(-5).r, rim);
    flare->SetEnabled(false);
    Renderer::RenderFrame();
    EXPECT_TRUE(Near(back->targetTexture->ToTexture()->GetPixel(int(sp.x), int(sp.y)), Color(0, 0, 1)));
}

} // namespace
