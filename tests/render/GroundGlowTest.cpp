// What a car casts on the ground, seen from above: a soft dark shadow and, with a neon colour
// set, glow pads that fade out at their edges (not flat coloured plates).
#include "content/cars/CarModelBuilder.h"
#include "engine/render/Mesh.h"

#include "tests/render/RenderFixture.h"

using namespace engine;

namespace {

class GroundGlow : public rendertest::RenderTest {};

float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

} // namespace

TEST_F(GroundGlow, TheShadowIsDarkAndSoftAndTheNeonFadesAtItsEdges) {
    auto model = content::MakeCarTemplate("celica");
    ASSERT_TRUE(model);
    const Object* parts = model->Find("neonAndShadow");
    ASSERT_TRUE(parts);
    Object* ground = Object::Instantiate(*parts);
    const Color neon(0, 1, 0.5f, 1); // the neon of a stored car
    for (MeshRenderer* r : ground->GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->SharedMaterials())
            if (m && m->name.find("neon") != std::string::npos) m->SetMainColor(neon);

    const Color floorColor(0.5f, 0.5f, 0.5f, 1);
    auto floorMat = Material::Create("Unlit", "floor");
    floorMat->SetMainColor(floorColor);
    Object* floor = Object::Create("floor");
    auto* fr = floor->AddComponent<MeshRenderer>();
    fr->mesh = Mesh::CreatePlane(20, 20);
    fr->SetSharedMaterial(floorMat);

    Bounds shadow = ground->Find("shadow")->GetComponent<MeshRenderer>()->WorldBounds();
    Bounds strip = ground->Find("neon0/neon")->GetComponent<MeshRenderer>()->WorldBounds();
    Camera* cam = MakeCamera(256, Color::Black(), Vec3(0, 7, shadow.center.z));
    cam->GetObject()->LookAt(Vec3(0, 0, shadow.center.z), Vec3(0, 0, 1));
    cam->Render();
    auto img = cam->targetTexture->ToTexture();
    ASSERT_TRUE(img);
    auto at = [&](float x, float z) {
        Vec3 s = cam->WorldToScreenPoint(Vec3(x, 0, z));
        return img->GetPixel(int(s.x), int(s.y));
    };

    Color middle = at(0, shadow.center.z);
    EXPECT_LT(Luma(middle), 0.35f * Luma(floorColor)) << "dark under the car";
    EXPECT_NEAR(middle.g, middle.r, 0.03f) << "a shadow, not a tint";
    Color rim = at(shadow.center.x + shadow.extents.x - 0.03f, shadow.center.z + shadow.extents.z - 0.03f);
    EXPECT_TRUE(rendertest::Near(rim, floorColor, 0.04f)) << "it fades out before the quad ends";

    // A side strip lies along the car, inside its shadow's reach: green in the middle, nothing at its outer edge and its ends.
    EXPECT_LE(strip.extents.z, shadow.extents.z);
    Color glow = at(strip.center.x, strip.center.z);
    EXPECT_GT(glow.g - glow.r, 0.25f);
    for (Vec2 edge : {Vec2(strip.center.x - strip.extents.x + 0.03f, strip.center.z),
                      Vec2(strip.center.x, strip.center.z + strip.extents.z - 0.03f)}) {
        Color c = at(edge.x, edge.y);
        EXPECT_LT(c.g - c.r, 0.08f) << "the pad fades out at " << edge.x << ", " << edge.y;
    }
}
