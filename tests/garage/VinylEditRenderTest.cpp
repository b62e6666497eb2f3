// The vinyl editor drawn as the game draws it, the interface included: a layer open in the edit
// menu shows on the car where the atlas will compose it, and the layer buttons show their
// pictures. Needs an OpenGL context.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRenderer.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/garage/ColorPick.h"
#include "game/garage/GarageMain.h"
#include "game/garage/LoadCar.h"
#include "game/garage/VinylMenu.h"
#include "game/records/PlayerData.h"

#include "tests/garage/GarageFixture.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr int kW = 800, kH = 450;

bool IsBlack(Color32 c) { return c.r < 10 && c.g < 10 && c.b < 10; }
// The tints the tests pick, as lit on the red car.
bool IsGreen(Color32 c) { return c.g > 100 && c.r < 60 && c.b < 60; }
bool IsBlue(Color32 c) { return c.b > 100 && c.r < 60 && c.g < 60; }

class VinylEditRender : public GarageFixture {
protected:
    VinylMenu* menu = nullptr;

    void SetUp() override {
        ASSERT_TRUE(testsupport::TestWindow(kW, kH)) << testsupport::kNoTestWindow;
        GarageFixture::SetUp();
        PlayerData::data->garagePlace[0] = "celica";
        PlayerData::data->rotateCamera = false;
        PlayerData::data->racerLevel = 4900;
        rt->SetRenderHook([] {
            Renderer::RenderFrame();
            UIRenderer::Draw();
        });
    }
    void OpenVinyls() {
        Open();
        ASSERT_TRUE(rt->StepUntil([&] { return !garage->loadCar->IsCarLoading; }, 600));
        menu = SceneManager::FindObjectOfType<VinylMenu>(true);
        ASSERT_TRUE(menu);
        garage->MainMenuDecalsLayers();
        rt->StepFrames(150); // the camera's flight to the left side
    }
    // The main camera's picture of the car, without the interface.
    static std::shared_ptr<Texture> RenderCar() {
        Camera* cam = Camera::Main();
        auto target = RenderTexture::Create(kW, kH, 24);
        cam->targetTexture = target;
        cam->Render();
        cam->targetTexture = nullptr;
        return target->ToTexture();
    }
    // Opens a pack's grid for a frame (the interface draws its pictures) and taps cell
    // (col, row), row 0 at the top.
    void PickPicture(int pack, int col, int row) {
        menu->DecalsButtonClicked(pack);
        rt->StepFrames(2);
        Rect r = menu->decalsLists[size_t(pack)]->GetComponent<RectTransform>()->ScreenRect();
        PointerEventData e;
        e.position = {r.x + r.width * (float(col) + 0.5f) / 10.f, r.y + r.height * (4.f - float(row) - 0.5f) / 4.f};
        menu->DecalsListClicked(pack, e);
        rt->StepFrames(2);
    }
    // Lets the menu start its update on the next frame and waits for it to end: a full
    // update composes one layer a frame.
    void Settle() {
        rt->Step(1 / 60.f);
        ASSERT_TRUE(rt->StepUntil([&] { return !garage->car->decals->updatingDecals; }, 60));
        rt->Step(1 / 60.f);
    }
    // A new layer of picture 361 (pack 9, open at every level) in a tint, moved off the area's
    // centre; it stays open in the edit menu.
    void AddLayer(Color tint, Vec2 position) {
        menu->decalsColorPick->SetColor(tint);
        menu->LayerAddNew();
        Settle();
        PickPicture(9, 0, 0);
        ASSERT_TRUE(menu->Edited());
        menu->Edited()->position = position; // the menu's next frame applies it
        Settle();
    }
    void LeaveEditMenu() {
        garage->Back(); // composes the area's atlas
        Settle();
        ASSERT_FALSE(garage->inDecalsEdit);
    }
};

} // namespace

TEST_F(VinylEditRender, TheEditedLayerDrawsWhereTheAtlasComposesItOverTheLayersBelow) {
    OpenVinyls();
    AddLayer(Color(0, 0, 1, 1), {60, -20}); // blue, below the edited one
    LeaveEditMenu();
    auto before = RenderCar();
    AddLayer(Color(0, 1, 0, 1), {-90, 40});
    auto editing = RenderCar();
    LeaveEditMenu();
    auto composed = RenderCar();

    struct Count { int editing = 0, composed = 0, both = 0; } green, blue;
    auto count = [](Count& n, bool e, bool c) { n.editing += e; n.composed += c; n.both += e && c; };
    int newlyBlack = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Color32 e = editing->GetPixel32(x, y), c = composed->GetPixel32(x, y);
            newlyBlack += IsBlack(e) && !IsBlack(before->GetPixel32(x, y));
            count(green, IsGreen(e), IsGreen(c));
            count(blue, IsBlue(e), IsBlue(c));
        }
    EXPECT_LT(newlyBlack, 20) << "the edited area draws black";
    ASSERT_GT(green.composed, 100) << "the composed layer is not on screen";
    ASSERT_GT(blue.composed, 100);
    EXPECT_GT(green.editing, green.composed * 8 / 10);
    EXPECT_GT(green.both, green.composed * 8 / 10) << "the edited picture is not where the atlas puts it";
    EXPECT_GT(blue.both, blue.composed * 8 / 10) << "the layer below is missing while editing";
}

TEST_F(VinylEditRender, LayerButtonsShowTheirPictures) {
    OpenVinyls();
    AddLayer(Color(0, 1, 0, 1), {0, 0});
    LeaveEditMenu();
    ASSERT_EQ(menu->layers.size(), 1u);
    Object* picture = menu->layers[0]->Find("picture");
    ASSERT_TRUE(picture);
    Rect r = picture->GetComponent<RectTransform>()->ScreenRect();
    auto frame = Renderer::Screenshot();
    int pixels = 0, black = 0, tinted = 0;
    for (int y = int(r.y) + 1; y < int(r.y + r.height) - 1; ++y)
        for (int x = int(r.x) + 1; x < int(r.x + r.width) - 1; ++x) {
            Color32 c = frame->GetPixel32(x, y);
            ++pixels;
            black += IsBlack(c);
            tinted += c.g > c.r + 20 && c.g > c.b + 20;
        }
    ASSERT_GT(pixels, 100);
    EXPECT_LT(black, pixels / 4) << "the button's picture draws black";
    EXPECT_GT(tinted, pixels / 2) << "the picture in its tint";
}
