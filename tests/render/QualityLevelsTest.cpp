// The three quality levels draw differently and cost differently: render scale, multisampling,
// live reflections and ground shadows, measured on one small scene through the screen.
#include "RenderFixture.h"

#include "content/scenes/QualityLevels.h"
#include "engine/core/QualitySettings.h"
#include "engine/render/CubeMap.h"
#include "engine/render/ReflectionProbe.h"

#include "tests/support/TempDataFolder.h"

#include <epoxy/gl.h>

using namespace engine;

namespace {

constexpr int kMirrorLayer = 15;

class QualityLevels : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        data = std::make_unique<TempDataFolder>("roadmere-quality");
        content::RegisterQualityLevels();
    }
    void TearDown() override {
        QualitySettings::SetNames({"Default"}); // the other render tests draw at the plain level
        data.reset();
    }

    MeshRenderer* Add(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m, Vec3 at) {
        Object* o = Object::Create(m->name);
        o->SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    static std::shared_ptr<Material> Plain(const char* shader, const char* name, Color c) {
        auto m = Material::Create(shader, name);
        m->SetMainColor(c);
        return m;
    }

    // A grey floor with a ground shadow, a mirror ball that reflects the baked blue sky or,
    // live, the red wall behind the camera, and the camera drawing to the screen.
    void BuildScene() {
        Add(Mesh::CreatePlane(30, 30), Plain("Unlit", "floor", Color(0.5f, 0.5f, 0.5f)), Vec3(0));
        auto shadow = Plain("BlobShadow", "shadow", Color(0, 0, 0, 0.9f));
        shadowAt = Vec3(-1.3f, 0.01f, 0);
        Add(Mesh::CreatePlane(1.6f, 1.6f), shadow, shadowAt);
        Add(Mesh::CreateBox(Vec3(30, 30, 0.5f)), Plain("Unlit", "wall", Color(1, 0, 0)), Vec3(0, 0, -9));

        baked = CubeMap::FromFunction(16, [](const Vec3&) { return Color(0, 0, 1); });
        auto chrome = Plain("Car/Reflective_Diffuse", "chrome", Color(0.05f, 0.05f, 0.05f));
        chrome->SetTexture("_Cube", baked);
        chrome->SetColor("_ReflectColor", Color::White());
        chrome->SetFloat("_FresnelScale", 1.f);
        chrome->SetFloat("_FresnelPower", 1.f); // a full mirror
        ballAt = Vec3(1.2f, 0.7f, 0);
        ball = Add(Mesh::CreateSphere(0.7f, 32), chrome, ballAt);
        ball->GetObject()->SetLayer(kMirrorLayer);

        Object* p = Object::Create("probe");
        p->SetPosition(ballAt);
        probe = p->AddComponent<ReflectionProbe>();
        probe->baked = baked;
        probe->cullingMask = ~(1u << kMirrorLayer);

        Object* c = Object::Create("camera");
        c->SetPosition(Vec3(0, 2.2f, -4.5f));
        c->LookAt(Vec3(0, 0.3f, 0));
        cam = c->AddComponent<Camera>();
        cam->clearFlags = ClearFlags::SolidColor;
        cam->backgroundColor = Color(0.2f, 0.2f, 0.2f);
        cam->fieldOfView = 50;
        cam->nearClipPlane = 0.1f;
        cam->antiAliasing = true; // asked for, but the level decides on the screen
    }

    struct Frame {
        FrameStats stats;
        unsigned samplesShaded = 0; // fragments (samples) that passed, all passes together
        std::shared_ptr<Texture> image;
    };
    Frame Draw(int level, int frames = 3) {
        QualitySettings::SetQualityLevel(level);
        Frame f;
        for (int i = 0; i < frames; ++i) {
            GLuint query = 0;
            glGenQueries(1, &query);
            glBeginQuery(GL_SAMPLES_PASSED, query);
            Renderer::RenderFrame();
            glEndQuery(GL_SAMPLES_PASSED);
            glGetQueryObjectuiv(query, GL_QUERY_RESULT, &f.samplesShaded);
            glDeleteQueries(1, &query);
        }
        f.stats = Renderer::LastFrameStats();
        f.image = Renderer::Screenshot();
        return f;
    }
    Color At(const Frame& f, Vec3 world) const {
        Vec3 s = cam->WorldToScreenPoint(world);
        return f.image->GetPixel(int(s.x), int(s.y));
    }
    // The ball's mean colour over a disc around its middle.
    Color BallColour(const Frame& f) const {
        Vec3 c = cam->WorldToScreenPoint(ballAt);
        Color sum(0, 0, 0, 0);
        int n = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx)
                if (dx * dx + dy * dy <= 144) {
                    Color p = f.image->GetPixel(int(c.x) + dx, int(c.y) + dy);
                    sum = Color(sum.r + p.r, sum.g + p.g, sum.b + p.b, 1);
                    ++n;
                }
        return Color(sum.r / float(n), sum.g / float(n), sum.b / float(n), 1);
    }

    std::unique_ptr<TempDataFolder> data;
    std::shared_ptr<CubeMap> baked;
    MeshRenderer* ball = nullptr;
    ReflectionProbe* probe = nullptr;
    Camera* cam = nullptr;
    Vec3 ballAt{0.f}, shadowAt{0.f};
};

} // namespace

TEST_F(QualityLevels, EachLevelAsksForItsOwnDrawing) {
    ASSERT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Fast", "Simple", "Good"}));
    const QualityLevel &fast = QualitySettings::Level(0), &simple = QualitySettings::Level(1),
                       &good = QualitySettings::Level(2);
    EXPECT_LT(fast.renderScale, simple.renderScale);
    EXPECT_LT(simple.renderScale, good.renderScale);
    EXPECT_LE(fast.antiAliasing, simple.antiAliasing);
    EXPECT_LT(simple.antiAliasing, good.antiAliasing);
    EXPECT_EQ(fast.reflectionFacesPerFrame, 0) << "Fast keeps the baked reflections";
    EXPECT_LT(simple.reflectionFacesPerFrame, good.reflectionFacesPerFrame);
    EXPECT_FALSE(fast.shadows);
    EXPECT_TRUE(simple.shadows && good.shadows);
}

TEST_F(QualityLevels, FastDrawsFewerPixelsAndGoodShowsMore) {
    BuildScene();
    Frame fast = Draw(0), simple = Draw(1), good = Draw(2);
    int w = Screen::Width(), h = Screen::Height();

    // Cost: the pixels of the passes and the samples actually shaded.
    EXPECT_NEAR(fast.stats.renderScale, 0.6f, 0.01f);
    EXPECT_NEAR(simple.stats.renderScale, 0.8f, 0.01f);
    EXPECT_FLOAT_EQ(good.stats.renderScale, 1.f);
    EXPECT_EQ(fast.stats.passPixels, std::int64_t(std::lround(w * 0.6f)) * std::lround(h * 0.6f));
    EXPECT_LT(fast.stats.passPixels, simple.stats.passPixels);
    EXPECT_LT(simple.stats.passPixels, good.stats.passPixels);
    EXPECT_LT(fast.samplesShaded * 2, simple.samplesShaded);
    EXPECT_LT(simple.samplesShaded * 2, good.samplesShaded);
    EXPECT_EQ(fast.stats.samples, 0);
    EXPECT_EQ(good.stats.samples, 4);
    EXPECT_EQ(fast.stats.reflectionFaces, 0);
    EXPECT_EQ(simple.stats.reflectionFaces, 1);
    EXPECT_EQ(good.stats.reflectionFaces, 2);

    // What the player sees: the full picture at every level, the shadow only above Fast, the
    // ball mirroring the red wall only where reflections are live.
    EXPECT_EQ(fast.image->Width(), w) << "scaled back up to the screen";
    Color floorFast = At(fast, shadowAt), floorGood = At(good, shadowAt);
    EXPECT_TRUE(rendertest::Near(floorFast, Color(0.5f, 0.5f, 0.5f), 0.03f));
    EXPECT_LT(floorGood.r, 0.25f);
    Color ballFast = BallColour(fast), ballGood = BallColour(good);
    EXPECT_GT(ballFast.b, ballFast.r) << "the baked blue sky";
    EXPECT_GT(ballGood.r, ballGood.b) << "the live room with its red wall";
    EXPECT_TRUE(probe->IsLive());

    Draw(0);
    EXPECT_FALSE(probe->IsLive()) << "back at Fast the baked cube is used again";
}
