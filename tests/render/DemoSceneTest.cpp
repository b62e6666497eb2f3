// A small lit scene: reflective paint finishes on a rounded box and spheres over a ground plane,
// under a sky cube. Checks that the paint is shaded (not flat) and that finishes differ; set
// ROADMERE_RENDER_DEMO=<file.png> to keep the picture.
#include "RenderFixture.h"

#include "engine/render/CubeMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {

// Blue sky with a warm sun, a band of grey buildings at the horizon and dark ground: reflections
// need contrast to read as reflections.
Color DemoSky(const Vec3& d) {
    // Expects a unit vector. The sun direction is repeated in the test for the light, and the two
    // must agree or highlights and reflected sun would part. Clamping s at 0 matters because both
    // glow exponents are even: a negative dot would add a faint glow on the side away from the
    // sun.
    Vec3 sun = glm::normalize(Vec3(-0.5f, 0.55f, -0.65f));
    float s = std::max(glm::dot(d, sun), 0.f);
    if (d.y < 0.f) {
        // Lightest at the horizon and quickly darker below it: t is 1 at d.y = 0, about 0.43 at
        // -0.1 and 0 straight down.
        float t = std::pow(1.f + d.y, 8.f);
        return Lerp(Color(0.18f, 0.17f, 0.16f), Color(0.42f, 0.4f, 0.38f), t);
    }
    float az = std::atan2(d.x, d.z);
    // The product of the two waves lies in 0..1, so roofs stand between 0.08 and 0.17 in d.y, at
    // most about 10 degrees up.
    float skyline = 0.08f + 0.09f * std::abs(std::sin(az * 7.f)) * (0.5f + 0.5f * std::sin(az * 23.f));
    if (d.y < skyline) {
        // Lights cells where both the column and the row are even, about a quarter of them. The
        // abs is needed because fmod keeps the sign: without it every negative azimuth would pass
        // the column test.
        float windows = (std::fmod(std::abs(az * 60.f), 2.f) < 1.f && std::fmod(d.y * 90.f, 2.f) < 1.f) ? 0.08f : 0.f;
        return Color(0.3f + windows, 0.32f + windows, 0.36f + windows);
    }
    float t = std::pow(1.f - d.y, 4.f);
    Color c = Lerp(Color(0.2f, 0.42f, 0.8f), Color(0.78f, 0.85f, 0.95f), t);
    // A tight disc plus a wide halo. Towards the sun this reaches 6.35, hence the clamp to 1
    // below; 8 degrees away (s = 0.99) it is about 0.6.
    float glow = std::pow(s, 300.f) * 6.f + std::pow(s, 12.f) * 0.35f;
    return Color(std::min(c.r + glow, 1.f), std::min(c.g + glow * 0.95f, 1.f), std::min(c.b + glow * 0.8f, 1.f));
}

// The table below fills this by position, so a field moved or inserted here shifts its numbers
// without a compile error where types match.
struct Finish {
    const char* name;
    Color colour, second;
    float fresnelScale, fresnelPower, metalicScale, metalicPower, candyScale, candyPower;
    Color metalic;
};
// The paint menu's five finishes.
const Finish kFinishes[5] = {
    {"gloss", Color(0.75f, 0.05f, 0.04f), Color::White(), 0.75f, 0.25f, 0.25f, 2, 0, 0, Color(0.5f, 0.5f, 0.5f)},
    {"matte", Color(0.1f, 0.35f, 0.15f), Color::White(), 0, 0, 0, 0, 0, 2, Color::White()},
    {"metallic", Color(0.1f, 0.25f, 0.7f), Color::White(), 1, 0.1f, 1, 2, 0, 4, Color(0.5f, 0.5f, 0.5f)},
    {"chameleon", Color(0.45f, 0.05f, 0.55f), Color(0.1f, 0.8f, 0.6f), 1, 0.25f, 0, 0, 4, 8, Color(0.5f, 0.5f, 0.5f)},
    {"pearl", Color(0.92f, 0.9f, 0.85f), Color(1.f, 0.8f, 0.6f), 1.5f, 0.1f, 1, 2, 0, 10, Color(0.5f, 0.5f, 0.5f)},
};

// The second colour goes to the reflection for pearl and to the candy term for chameleon; other
// finishes get white there. The std::string makes the name test compare text, not pointers.
std::shared_ptr<Material> Paint(const Finish& f, std::shared_ptr<CubeMap> cube) {
    auto m = Material::Create("Car/Reflective_Diffuse", std::string("body_") + f.name);
    m->SetColor("_Color", f.colour);
    m->SetTexture("_Cube", cube);
    m->SetColor("_ReflectColor", f.name == std::string("pearl") ? f.second : Color::White());
    m->SetFloat("_FresnelScale", f.fresnelScale);
    m->SetFloat("_FresnelPower", f.fresnelPower);
    m->SetColor("_MetalicColor", f.metalic);
    m->SetFloat("_MetalicScale", f.metalicScale);
    m->SetFloat("_MetalicPower", f.metalicPower);
    m->SetColor("_CandyColor", f.name == std::string("chameleon") ? f.second : Color::White());
    m->SetFloat("_CandyScale", f.candyScale);
    m->SetFloat("_CandyPower", f.candyPower);
    return m;
}

// Takes the pointers by value, so callers can pass the same mesh or material again for several
// objects.
MeshRenderer* Add(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m, Vec3 pos,
                  Vec3 euler = Vec3(0)) {
    Object* o = Object::Create(name);
    o->SetPosition(pos);
    o->SetEulerAngles(euler);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(m));
    return r;
}

// The weights add up to 1, so colours in 0..1 give a result in 0..1, which the starting lo and hi
// in the test rely on.
float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class DemoScene : public rendertest::RenderTest {};

TEST_F(DemoScene, ReflectivePaintIsShadedAndFinishesDiffer) {
    auto sky = CubeMap::FromFunction(128, DemoSky);
    RenderSettings::skybox = sky;
    RenderSettings::ambientLight = Color(0.28f, 0.3f, 0.34f);
    Object* sunObj = Object::Create("sun");
    // Negated because the light shines along its forward axis, away from the sun's place in the
    // sky.
    sunObj->SetRotation(LookRotation(-glm::normalize(Vec3(-0.5f, 0.55f, -0.65f))));
    sunObj->AddComponent<Light>()->intensity = 1.1f;

    auto ground = Material::Create("Diffuse", "ground");
    ground->SetColor("_Color", Color(0.45f, 0.45f, 0.47f));
    Add("ground", Mesh::CreatePlane(40, 40), ground, Vec3(0, 0, 0));

    auto box = Mesh::CreateRoundedBox(Vec3(2.0f, 0.62f, 1.0f), 0.2f, 8);
    auto* hero = Add("hero", box, Paint(kFinishes[0], sky), Vec3(0, 0.32f, 0.2f), Vec3(0, 25, 0));
    auto sphere = Mesh::CreateSphere(0.42f, 48);
    const float xs[5] = {-2.4f, -1.2f, 0.f, 1.2f, 2.4f};
    std::vector<MeshRenderer*> balls;
    // Balls keep the order of kFinishes; the checks below rely on 0 being gloss and 1 matte.
    for (int i = 0; i < 5; ++i)
        balls.push_back(Add(kFinishes[i].name, sphere, Paint(kFinishes[i], sky), Vec3(xs[i], 0.43f, 1.8f)));
    auto shadow = Material::Create("BlobShadow", "shadow");
    shadow->SetFloat("_AlphaHide", 0.85f);
    // Lifted 0.01 off the ground so the two planes do not fight for depth, and turned like the
    // hero to stay under it.
    Add("shadow", Mesh::CreatePlane(2.6f, 1.7f), shadow, Vec3(0, 0.01f, 0.2f), Vec3(0, 25, 0));
    for (float x : xs) Add("shadow", Mesh::CreatePlane(1.1f, 1.1f), shadow, Vec3(x, 0.01f, 1.8f));

    Object* camObj = Object::Create("camera");
    camObj->SetPosition(Vec3(0.4f, 1.9f, -3.6f));
    camObj->LookAt(Vec3(0, 0.7f, 1.2f));
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 45;
    cam->nearClipPlane = 0.1f;
    cam->antiAliasing = true;
    cam->targetTexture = RenderTexture::Create(640, 360, 24);
    cam->Render();
    auto img = cam->targetTexture->ToTexture();
    ASSERT_TRUE(img);
    // Saved before the checks, so a failing picture is kept too.
    if (const char* out = std::getenv("ROADMERE_RENDER_DEMO")) img->SavePNG(out);

    // Over the hero's screen area the paint must span dark to bright (shading, reflection and a
    // highlight), not one flat colour.
    auto spread = [&](MeshRenderer* r, float radius) {
        // Samples a square of 2 x radius + 1 pixels a side, 25 x 25 for a ball. It must stay on
        // the object, or ground and sky would widen the range.
        Vec3 c = cam->WorldToScreenPoint(r->GetObject()->Position());
        float lo = 1, hi = 0;
        for (int dy = -int(radius); dy <= int(radius); ++dy)
            for (int dx = -int(radius); dx <= int(radius); ++dx) {
                float l = Luma(img->GetPixel(int(c.x) + dx, int(c.y) + dy));
                lo = std::min(lo, l);
                hi = std::max(hi, l);
            }
        return std::pair{lo, hi};
    };
    auto [lo, hi] = spread(hero, 40);
    EXPECT_GT(hi - lo, 0.35f);
    // A gloss ball has reflections and a glint; a matte ball only diffuse light.
    auto [glo, ghi] = spread(balls[0], 12);
    auto [mlo, mhi] = spread(balls[1], 12);
    // The red paint itself has a luma of only about 0.2, so a value this high needs reflection or
    // highlight. The matte green is lighter, about 0.28, so the next check cannot pass on paint
    // colour alone.
    EXPECT_GT(ghi, 0.7f);
    EXPECT_LT(mhi, ghi);
    EXPECT_GT(ghi - glo, mhi - mlo);
}

} // namespace
