// Reflection cubes, the rival paint and the name label. ROADMERE_CUBE_SHEET=<file.png> draws
// each cube's face cross beside a painted car reflecting it.
#include "PictureFixture.h"

#include "content/carimages/CarPictures.h"
#include "content/cubemaps/Environments.h"
#include "content/labels/NameLabel.h"
#include "engine/render/CubeMap.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <vector>

namespace {
using content::Environment;
using engine::CubeFace;
using engine::Vec3;

float Luma(const engine::Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Brightness of the cube seen in a cone of directions around `axis`.
struct Looks {
    float mean = 0, peak = 0;
};
Looks Around(Environment env, Vec3 axis, float cosHalfAngle) {
    Looks l;
    int n = 0;
    for (int y = -20; y <= 20; ++y)
        for (int x = -40; x <= 40; ++x) {
            float az = float(x) * 4.5f, el = float(y) * 4.5f;
            Vec3 d(std::sin(glm::radians(az)) * std::cos(glm::radians(el)), std::sin(glm::radians(el)),
                   std::cos(glm::radians(az)) * std::cos(glm::radians(el)));
            if (glm::dot(d, axis) < cosHalfAngle) continue;
            float v = Luma(content::EnvironmentRadiance(env, d));
            l.mean += v, l.peak = std::max(l.peak, v), ++n;
        }
    if (n) l.mean /= float(n);
    return l;
}

TEST(Environments, EachPlaceHasTheLightThatMakesPaintRead) {
    // Garage: a dark room whose ceiling holds near-white softboxes (the long highlights).
    Looks garageUp = Around(Environment::Garage, {0, 1, 0}, 0.7f);
    Looks garageSide = Around(Environment::Garage, {1, 0, 0}, 0.9f);
    EXPECT_GT(garageUp.peak, 0.9f);
    EXPECT_LT(garageUp.mean, 0.5f);
    EXPECT_GT(garageSide.peak, 0.8f) << "side light panels";
    EXPECT_LT(Around(Environment::Garage, {0, -1, 0}, 0.7f).mean, 0.2f);
    // Showroom: pale and bright all round.
    EXPECT_GT(Around(Environment::Showroom, {0, 0, -1}, 0.8f).mean, 0.55f);
    EXPECT_GT(Around(Environment::Showroom, {0, 0, 1}, 0.8f).mean, 0.6f) << "the window wall";
    EXPECT_GT(Around(Environment::Showroom, {0, 0, 1}, 0.f).mean, garageUp.mean);
    // City: blue sky above, dark asphalt below, a sun somewhere bright.
    engine::Color zenith = content::EnvironmentRadiance(Environment::City, {0.05f, 1, 0.05f});
    EXPECT_GT(zenith.b, zenith.r + 0.2f);
    EXPECT_LT(Around(Environment::City, {0, -1, 0}, 0.8f).mean, 0.3f);
    EXPECT_GT(Around(Environment::City, {0, 1, 0}, -1.f).peak, 0.97f);
}

TEST(Environments, CubesComeByTheSceneNameAndAreMadeOnce) {
    engine::Resources::Reset();
    content::RegisterEnvironmentResources();
    for (const char* scene : {"garage", "autoshow", "city"}) {
        auto cube = engine::Resources::Load<engine::CubeMap>(std::string("Cubemaps/") + scene);
        ASSERT_TRUE(cube) << scene;
        EXPECT_EQ(cube->Size(), content::kEnvironmentCubeSize);
        EXPECT_EQ(engine::Resources::Load<engine::CubeMap>(std::string("Cubemaps/") + scene), cube);
    }
    EXPECT_EQ(engine::Resources::Load("Cubemaps/proving_ground"), nullptr);
    // The same bytes every time.
    auto a = content::MakeEnvironmentCube(Environment::City, 32), b = content::MakeEnvironmentCube(Environment::City, 32);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(a->Face(CubeFace(f)).GetRawTextureData(), b->Face(CubeFace(f)).GetRawTextureData()) << f;
    engine::Resources::Reset();
}

TEST(RivalMaterial, IsAGlossCarPaintTheDressingRecognises) {
    engine::Resources::Reset();
    content::RegisterCarContent();
    auto m = engine::Resources::Load<engine::Material>("body_rival");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, "body_rival");
    EXPECT_EQ(m->GetShader()->Name(), "Car/Reflective_Diffuse");
    EXPECT_TRUE(m->HasProperty("_Cube"));
    EXPECT_NE(m->name.find("body"), std::string::npos);
    EXPECT_FLOAT_EQ(m->GetFloat("_FresnelScale"), 0.75f);
    EXPECT_FLOAT_EQ(m->GetFloat("_MetalicPower"), 2.f);
    engine::Color c = m->MainColor();
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 1.f);
    engine::Resources::Reset();
}

using picturetest::PictureTest;

TEST_F(PictureTest, NameLabelShowsTheTextItIsGiven) {
    auto tmpl = engine::Resources::Load<engine::ObjectTemplate>("name");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(tmpl->Root().Name(), "name");
    engine::Object* car = engine::Object::Create("racer");
    engine::Object* label = engine::Object::Instantiate(tmpl->Root(), car);
    label->SetLocalPosition({0, 1.2f, 0});
    auto* text = label->GetComponent<content::NameLabel>();
    ASSERT_TRUE(text);
    text->text = "Kai";
    rt.Step(1.f / 60.f);
    EXPECT_EQ(text->BuiltText(), "Kai");
    auto* r = label->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(r && r->mesh && r->SharedMaterial());
    ASSERT_TRUE(text->Picture());
    float shortWidth = text->Width();
    // Glyph pixels differ from the plate: count how many pixels carry the text colour.
    auto inked = [](const engine::Texture& t) {
        int n = 0;
        for (const auto& p : t.Pixels32()) n += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
        return n;
    };
    int shortInk = inked(*text->Picture());
    EXPECT_GT(shortInk, 20);
    // A longer name (Chinese too) makes a wider plate with more ink.
    text->text = "赛车手 Kai 2";
    rt.Step(1.f / 60.f);
    EXPECT_EQ(text->BuiltText(), "赛车手 Kai 2");
    EXPECT_GT(text->Width(), shortWidth * 1.5f);
    EXPECT_GT(inked(*text->Picture()), shortInk * 2);
    // Each label draws its own plate: a second one keeps its own text.
    engine::Object* other = engine::Object::Instantiate(tmpl->Root(), car);
    other->GetComponent<content::NameLabel>()->text = "Mo";
    rt.Step(1.f / 60.f);
    EXPECT_NE(other->GetComponent<engine::MeshRenderer>()->SharedMaterial(), r->SharedMaterial());
    EXPECT_EQ(text->BuiltText(), "赛车手 Kai 2");
}

// Face cross (as the cube is unfolded: +Y above, -X +Z +X -Z across, -Y below) and a car
// painted with the model's colour reflecting that cube over its own sky.
TEST_F(PictureTest, CubeMapSheet) {
    std::string out = picturetest::OutputPath("ROADMERE_CUBE_SHEET");
    if (out.empty()) GTEST_SKIP() << "set ROADMERE_CUBE_SHEET=<file.png> to draw the sheet";
    const int s = 96, carW = 512, carH = 288;
    const Environment envs[3] = {Environment::Garage, Environment::Showroom, Environment::City};
    content::Image sheet(4 * s + carW + 24, 3 * carH + 16, {30, 30, 34, 255});
    auto model = engine::Resources::Load<engine::ObjectTemplate>("Cars/skyline_34");
    for (int e = 0; e < 3; ++e) {
        auto cube = content::MakeEnvironmentCube(envs[e], s);
        int y0 = sheet.Height() - (e + 1) * carH;
        struct Place { CubeFace f; int cx, cy; } places[6] = {
            {CubeFace::PositiveY, 1, 2}, {CubeFace::NegativeX, 0, 1}, {CubeFace::PositiveZ, 1, 1},
            {CubeFace::PositiveX, 2, 1}, {CubeFace::NegativeZ, 3, 1}, {CubeFace::NegativeY, 1, 0}};
        for (const Place& p : places) {
            content::Image face(s, s);
            for (int y = 0; y < s; ++y)
                for (int x = 0; x < s; ++x) {
                    auto c = cube->Face(p.f).GetPixel32(x, y);
                    face.At(x, y) = {c.r, c.g, c.b, 255};
                }
            sheet.Blit(face, p.cx * s, y0 + p.cy * s);
        }
        content::CarShot shot;
        shot.width = carW, shot.height = carH;
        shot.reflection = content::MakeEnvironmentCube(envs[e]);
        shot.kit.shadow = true;
        auto pic = content::RenderCarPicture(model->Root(), shot);
        ASSERT_TRUE(pic);
        // The cube's horizon behind the car, so the reflections can be compared with it.
        content::Image back(carW, carH);
        for (int y = 0; y < carH; ++y)
            for (int x = 0; x < carW; ++x) {
                Vec3 d = glm::normalize(Vec3(-1.f + 2.f * float(x) / float(carW), -0.3f + 0.7f * float(y) / float(carH), -1.f));
                auto c = engine::Color32::From(content::EnvironmentRadiance(envs[e], d));
                back.At(x, y) = {c.r, c.g, c.b, 255};
            }
        back.Blit(picturetest::ToImage(*pic), 0, 0, true);
        sheet.Blit(back, 4 * s + 16, y0 + 8);
    }
    ASSERT_TRUE(sheet.WritePng(out));
}

} // namespace
