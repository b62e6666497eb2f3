// The vinyl menus in the garage scene, driven by injected taps and drags as a player would:
// open the layers menu, add a layer from a pack, move it over the car, leave, buy it, and
// leave without buying.
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/garage/GarageMain.h"
#include "game/garage/LoadCar.h"
#include "game/garage/VinylMenu.h"
#include "game/records/CarData.h"
#include "game/records/PlayerData.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Translate.h"

#include "tests/garage/GarageFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class VinylMenuScene : public GarageFixture {
protected:
    VinylMenu* menu = nullptr;
    LogCapture log;

    void SetUp() override {
        GarageFixture::SetUp();
        PlayerData& p = *PlayerData::data;
        p.garagePlace[0] = "celica";
        p.rotateCamera = false;
        p.racerLevel = 4900;
        p.money = 10000;
        Open();
        ASSERT_TRUE(rt->StepUntil([&] { return !garage->loadCar->IsCarLoading; }, 600));
        menu = SceneManager::FindObjectOfType<VinylMenu>(true);
        ASSERT_TRUE(menu);
    }
    CarDecals& Decals() { return *garage->car->decals; }
    static Object* Shown(const std::string& name) {
        Object* o = SceneManager::Find("GarageCanvas")->FindDeep(name);
        return o && o->ActiveInHierarchy() ? o : nullptr;
    }
    void TapAt(Vec2 at) {
        Input::InjectTouch(0, TouchPhase::Began, at);
        rt->Step(1 / 60.f);
        Input::InjectTouch(0, TouchPhase::Ended, at);
        rt->StepFrames(2);
    }
    void Tap(const std::string& name) {
        Object* o = Shown(name);
        ASSERT_TRUE(o) << name << " is not shown";
        TapAt(o->GetComponent<RectTransform>()->ScreenRect().Center());
    }
    void TapButton(const Ref<Button>& b) {
        ASSERT_TRUE(b && b->GetObject()->ActiveInHierarchy());
        TapAt(b->GetObject()->GetComponent<RectTransform>()->ScreenRect().Center());
    }
    // Taps cell (col, row) of the open pack grid, row 0 at the top.
    void TapCell(int pack, int col, int row) {
        Object* grid = Shown("decalsList" + std::to_string(pack));
        ASSERT_TRUE(grid);
        Rect r = grid->GetComponent<RectTransform>()->ScreenRect();
        TapAt({r.x + r.width * (float(col) + 0.5f) / 10.f, r.y + r.height * (4.f - float(row) - 0.5f) / 4.f});
    }
    // A finger over the car moving `by` in ten steps.
    void Drag(Vec2 from, Vec2 by) {
        Input::InjectTouch(0, TouchPhase::Began, from);
        rt->Step(1 / 60.f);
        for (int i = 1; i <= 10; ++i) {
            Input::InjectTouch(0, TouchPhase::Moved, from + by * (float(i) / 10.f));
            rt->Step(1 / 60.f);
        }
        Input::InjectTouch(0, TouchPhase::Ended, from + by);
        rt->StepFrames(2);
    }
    void WaitForUpdates() {
        ASSERT_TRUE(rt->StepUntil([&] { return !Decals().updatingDecals; }, 60));
    }
    // From the main menu: the layers menu, then a new layer of the picture in the top-left cell
    // of pack 10 (number 361, open from level 1).
    void AddLayer() {
        if (!garage->inDecalsLayers) Tap("decalsButton");
        ASSERT_TRUE(garage->inDecalsLayers);
        Tap("newLayer");
        ASSERT_TRUE(garage->inDecalsEdit);
        EXPECT_FALSE(Shown("layerToolsObj")) << "no tools before a picture is picked";
        Tap("pack9");
        TapCell(9, 0, 0);
        WaitForUpdates();
    }
    Dialogs& Box() { return *garage->dialogs; }
};

} // namespace

TEST_F(VinylMenuScene, AddMoveLeaveAndBuyALayer) {
    const std::size_t before = Decals().decalsList.size();
    AddLayer();
    ASSERT_EQ(Decals().decalsList.size(), before + 1);
    Decal& layer = *Decals().decalsList.back();
    EXPECT_EQ(layer.PictureName(), "361");
    EXPECT_EQ(layer.side, Decal::Side::LeftSide);
    EXPECT_TRUE(layer.changed);
    EXPECT_TRUE(Shown("layerToolsObj"));
    EXPECT_FALSE(Shown("decalsList9")) << "the grid closes on a pick";

    Drag({400, 225}, {120, 40});
    EXPECT_GT(layer.position.x, 20.f) << "a drag to the right moves a left-side layer right";
    EXPECT_GT(layer.position.y, 5.f);
    EXPECT_EQ(menu->helperTexts[0]->text, std::to_string(int(std::lround(layer.position.x))));

    Tap("backButton");
    WaitForUpdates();
    EXPECT_TRUE(garage->inDecalsLayers);
    EXPECT_FALSE(garage->inDecalsEdit);
    EXPECT_TRUE(Shown("layer_" + std::to_string(before))) << "the new layer's button";
    EXPECT_EQ(garage->priceText->text, "450") << "pack 10's price";

    TapButton(garage->buyButton);
    ASSERT_TRUE(Box().showing);
    TapButton(Box().buttonYes);
    EXPECT_EQ(Box().messageText->text, Translate::Get("vinylsPurchased"));
    EXPECT_EQ(PlayerData::data->money, 10000 - 450);
    EXPECT_EQ(garage->priceText->text, "0") << "bought: nothing more to pay";
    auto record = CarData::ReadFile(data->File("celica_1"));
    ASSERT_TRUE(record.data);
    ASSERT_EQ(record.data->decals.size(), before + 1);
    const auto& stored = record.data->decals.back();
    EXPECT_EQ(stored.texture_name, "361");
    EXPECT_EQ(stored.type, 0);
    EXPECT_FLOAT_EQ(stored.posX, layer.position.x);
    TapButton(Box().buttonOK);

    // Leaving the layers menu rebuilds the layers from the record: the bought one stays.
    Tap("backButton");
    EXPECT_TRUE(garage->inMenu);
    ASSERT_EQ(Decals().decalsList.size(), before + 1);
    EXPECT_FALSE(Decals().decalsList.back()->changed);
}

TEST_F(VinylMenuScene, LeavingStraightAfterEditingDropsTheUnboughtLayer) {
    const std::size_t before = Decals().decalsList.size();
    AddLayer();
    ASSERT_EQ(Decals().decalsList.size(), before + 1);
    // Back twice in two frames: the edit menu's composing has only begun when the layers menu
    // goes and the layers come back from the record.
    Tap("backButton");
    ASSERT_TRUE(Decals().updatingDecals) << "the edit menu's composing is still running";
    Tap("backButton");
    EXPECT_TRUE(garage->inMenu);
    EXPECT_EQ(Decals().decalsList.size(), before);
    rt->StepFrames(10);
    EXPECT_FALSE(Decals().updatingDecals);
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "UpdateDecals(): updatingDecals is true!"));
    EXPECT_EQ(PlayerData::data->money, 10000);
}

TEST_F(VinylMenuScene, ANewLayerStraightAfterLeavingTheEditMenuWaitsForTheComposingAndKeepsTheLayersBelow) {
    AddLayer();
    Tap("backButton");
    ASSERT_TRUE(Decals().updatingDecals) << "the edit menu's composing is still running";
    Tap("newLayer");
    WaitForUpdates();
    rt->StepFrames(2);
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "UpdateDecals(): updatingDecals is true!"));
    // The layer added first is below the new one: it is in the lower texture.
    const Texture& lower = *Decals().decalsLowerTexture;
    const Color32 blank = Decals().textureSource->GetPixel32(0, 0);
    int drawn = 0;
    for (const Color32& c : lower.Pixels32()) drawn += c != blank;
    EXPECT_GT(drawn, 1000);
}
