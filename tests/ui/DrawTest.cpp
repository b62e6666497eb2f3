// Draws interfaces offscreen and reads the pixels back.
#include "UITestScene.h"

#include "engine/render/GLContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateOverlay.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRenderer.h"
#include "engine/ui/WidgetGallery.h"
#include "tests/support/TestWindow.h"

#include <cstdlib>
#include <filesystem>

#include "imgui.h"

using namespace engine;
using namespace uitest;

namespace {

// Clears a target of the screen's size to `clear`, draws the interface into it, reads it back.
std::shared_ptr<Texture> DrawUI(Color clear) {
    auto target = RenderTexture::Create(Screen::Width(), Screen::Height(), 0);
    if (!target->Bind()) return nullptr;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    UIRenderer::Draw();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return target->ToTexture();
}

int CountDiffering(const Texture& t, Rect r, Color background) {
    int n = 0;
    for (int y = int(r.YMin()); y < int(r.YMax()); ++y)
        for (int x = int(r.XMin()); x < int(r.XMax()); ++x) {
            Color c = t.GetPixel(x, y);
            n += std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 0.1f;
        }
    return n;
}

class UIDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::TestWindow(320, 180)) << testsupport::kNoTestWindow;
    }
};
} // namespace

TEST_F(UIDraw, ChineseTextPutsInkInsideItsRectOnly) {
    UIScene ui(400, 200); // 0.5 px per unit
    Text* t = DefaultControls::CreateText(ui.Root(), "garage", "车库", {300, 120}, 100);
    t->color = Color::White();
    ASSERT_NE(t->ActiveFont(), nullptr);
    EXPECT_TRUE(t->ActiveFont()->HasCharacter(U'车'));
    Color bg(0.1f, 0.1f, 0.1f, 1);
    auto img = DrawUI(bg);
    ASSERT_TRUE(img);
    Rect inside = t->GetRectTransform()->ScreenRect();
    int ink = CountDiffering(*img, inside, bg);
    // Two 50-pixel glyphs: a good part of their boxes is stroke, and nothing spills out.
    EXPECT_GT(ink, 600);
    EXPECT_EQ(CountDiffering(*img, Rect(0, 0, 400, 200), bg), ink);
    // Centred text: ink on both halves of the rect.
    EXPECT_GT(CountDiffering(*img, Rect(inside.x, inside.y, inside.width / 2, inside.height), bg), 200);
    EXPECT_GT(CountDiffering(*img, Rect(inside.Center().x, inside.y, inside.width / 2, inside.height), bg), 200);
    EXPECT_EQ(UIRenderer::LastDrawCalls(), 1);
}

TEST_F(UIDraw, GalleryLooksRightAndIsSavedForViewing) {
    UIScene ui(960, 540);
    WidgetGallery g = WidgetGallery::Build(ui.Root());
    ui.Frame();
    Color bg(0.32f, 0.42f, 0.52f, 1);
    auto img = DrawUI(bg);
    ASSERT_TRUE(img);
    const UIStyle& st = UIStyle::Default();
    auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 0.03f && std::abs(a.g - b.g) < 0.03f && std::abs(a.b - b.b) < 0.03f;
    };
    // The button's face away from its label shows the accent colour.
    Rect button = g.button->GetObject()->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(near(img->GetPixel(int(button.x + 8), int(button.Center().y)), st.accent));
    // The panel's corner is rounded: its very corner pixel shows the background.
    Rect panel = g.panel->GetRectTransform()->ScreenRect();
    EXPECT_TRUE(near(img->GetPixel(int(panel.x), int(panel.y)), bg));
    EXPECT_FALSE(near(img->GetPixel(int(panel.x + 20), int(panel.y + 20)), bg));
    // The gauge is lit on the bottom-left (start of a clockwise fill from the bottom) and dim
    // on the lower right (past 68 %).
    Rect gauge = g.gauge->GetRectTransform()->ScreenRect();
    Vec2 c = gauge.Center();
    float r = gauge.width * 0.45f;
    EXPECT_TRUE(near(img->GetPixel(int(c.x - r * 0.7071f), int(c.y - r * 0.7071f)), st.accent));
    EXPECT_FALSE(near(img->GetPixel(int(c.x + r * 0.7071f), int(c.y - r * 0.7071f)), st.accent));
    EXPECT_GT(CountDiffering(*img, g.title->GetRectTransform()->ScreenRect(), st.panel), 100);

    std::string dir = std::filesystem::temp_directory_path() / "roadmere-ui";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img->SavePNG(dir + "/gallery.png"));
}

// A picture much larger than its mask, moved and turned inside it, shows only within the
// mask's shape: a disc, or a square that turns with its mask.
TEST_F(UIDraw, AMaskCutsATurnedPictureToItsShape) {
    struct Case {
        ClipMask::Shape shape;
        float maskTurn;
        float inkPixels;       // the shape's area: 100 px across
        Vec2 inked, bare;      // from the centre: just inside the shape, and just outside
    } cases[] = {
        {ClipMask::Shape::Ellipse, 0, 3.14159f * 50 * 50, {0, 47}, {46, 46}},
        {ClipMask::Shape::Rectangle, 45, 100 * 100, {0, 67}, {46, 46}}, // its corner points up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.shape));
        UIScene ui(400, 200); // 0.5 px per unit
        auto* mask = Place(ui.Root(), "mask", {0.5f, 0.5f}, {0, 0}, {200, 200});
        mask->GetObject()->AddComponent<ClipMask>()->shape = c.shape;
        mask->GetObject()->SetLocalRotation(QuatFromEuler({0, 0, c.maskTurn}));
        auto* turner = Place(mask->GetObject(), "turner", {0.5f, 0.5f}, {0, 0}, {0, 0});
        turner->GetObject()->SetLocalRotation(QuatFromEuler({0, 0, 30}));
        auto* picture = DefaultControls::CreateImage(turner->GetObject(), "picture", {700, 700}, Color(1, 0, 0, 1));
        picture->GetRectTransform()->anchoredPosition = {60, -40};
        ui.Frame();
        Color bg(0, 0, 0, 1);
        auto img = DrawUI(bg);
        ASSERT_TRUE(img);
        const int ink = CountDiffering(*img, Rect(0, 0, 400, 200), bg);
        EXPECT_NEAR(float(ink), c.inkPixels, c.inkPixels * 0.03f);
        EXPECT_EQ(CountDiffering(*img, Rect(0, 0, 120, 200), bg), 0) << "the picture's far parts are cut";
        const Vec2 centre(200, 100);
        EXPECT_GT(img->GetPixel(int(centre.x), int(centre.y)).r, 0.9f);
        const Vec2 inked = centre + c.inked, bare = centre + c.bare;
        EXPECT_GT(img->GetPixel(int(inked.x), int(inked.y)).r, 0.9f);
        EXPECT_LT(img->GetPixel(int(bare.x), int(bare.y)).r, 0.1f);
        // without the mask the picture covers the screen
        mask->GetObject()->GetComponent<ClipMask>()->SetEnabled(false);
        img = DrawUI(bg);
        ASSERT_TRUE(img);
        EXPECT_GT(CountDiffering(*img, Rect(0, 0, 400, 200), bg), 60000);
    }
}

TEST_F(UIDraw, ImmediateOverlayDrawsItsWindow) {
    ASSERT_TRUE(ImmediateOverlay::Init(*testsupport::TestWindow()));
    auto target = RenderTexture::Create(testsupport::TestWindow()->Width(), testsupport::TestWindow()->Height(), 0);
    ASSERT_TRUE(target->Bind());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImmediateOverlay::BeginFrame();
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(120, 60));
    ImGui::Begin("fps", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::Text("60 FPS");
    ImGui::End();
    ImmediateOverlay::EndFrame();
    auto img = target->ToTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ImmediateOverlay::Shutdown();
    ASSERT_TRUE(img);
    // ImGui counts y from the top: its window covers the top-left corner, the rest stays clear.
    int h = img->Height();
    EXPECT_GT(CountDiffering(*img, Rect(12, float(h - 68), 116, 56), Color::Black()), 500);
    EXPECT_EQ(CountDiffering(*img, Rect(200, 0, 100, 100), Color::Black()), 0);
}
