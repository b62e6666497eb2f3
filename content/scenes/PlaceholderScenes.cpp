#include "content/cars/CarModelData.h"
#include "content/common/ObjectHelpers.h"
#include "content/viewer/ModelViewer.h"
#include "content/scenes/SceneParts.h"
#include "content/scenes/ShellScenes.h"
#include "content/ui/UiKit.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/car/CustomizableControls.h"
#include "game/records/CarParams.h"
#include "game/records/PlayerData.h"
#include "game/records/Price.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Game.h"
#include "game/shell/Settings.h"
#include "game/shell/TakeScreenshot.h"
#include "game/shell/Translate.h"

#include <algorithm>

using namespace engine;
using namespace content::ui;

namespace content {
namespace {

struct Screen {
    Object* canvas;
    Dialogs* dialogs;
};

Screen Frame(Scene& scene, const std::string& title, Color background, bool camera = true) {
    if (camera) MakeSceneCamera(scene, background);
    Object* canvas = MakeCanvas("Canvas", nullptr, 0);
    Object* bar = MakeRect("TopBar", canvas, {0.5f, 1}, {0, -32}, {820, 64});
    AddPanel(bar);
    Object* t = MakeRect("Title", bar, {0, 0.5f}, {140, 0}, {240, 50});
    MakeLabel("Text", t, title, 26, TextAnchor::MiddleLeft);
    Object* money = MakeRect("Money", bar, {1, 0.5f}, {-140, 0}, {240, 50});
    Text* moneyText = MakeLabel("Text", money, "", 22, TextAnchor::MiddleRight, palette::accent);
    if (PlayerData::data) moneyText->text = "$ " + std::to_string(PlayerData::data->money);
    return {canvas, MakeDialogs(scene)};
}

// The developer's 4K shot on F12, keypad 1-4 for slow motion.
void AddScreenshotTool(Scene& scene) {
    scene.CreateObject("TakeScreenshot")->AddComponent<TakeScreenshot>()->saveKey = Key::F12;
}

Button* NavButton(Object* canvas, float x, const std::string& label, const std::string& scene) {
    Button* b = MakeButton(label, canvas, {0.5f, 0}, {x, 50}, {170, 56}, label);
    b->onClick.AddListener([scene] {
        if (Game* g = Game::Find()) g->LoadLevel(scene);
    });
    return b;
}

// Bottom right by default; the city keeps that corner for the throttle.
Settings* SettingsWithButton(Object* canvas, CustomizableControls* controls, Vec2 anchor = {1, 0},
                             Vec2 pos = {-90, 50}) {
    Button* b = MakeButton("SettingsButton", canvas, anchor, pos, {140, 56}, "设置", false);
    Settings* settings = MakeSettingsPanel(controls);
    b->onClick.AddListener([settings] { settings->Activate(!settings->IsShowing); });
    return settings;
}

void BuildDealer(Scene& scene) {
    // The models one after another on a turntable; the buy button takes the one shown.
    content::ModelViewer* viewer = BuildModelViewer(scene);
    Screen s = Frame(scene, "汽车经销商", Color(0.16f, 0.15f, 0.14f, 1), false);
    Dialogs* dialogs = s.dialogs;
    // The viewer's own controls move off the car: arrows at the sides, the caption on a plate
    // above the buy row.
    auto place = [viewer](const char* path, Vec2 anchor, Vec2 pos, Vec2 size, const char* text) {
        Object* o = viewer->GetObject()->Find(path);
        if (!o) return (Object*)nullptr;
        auto* rt = o->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        if (text)
            if (Object* l = o->Find("Text")) {
                l->GetComponent<Text>()->text = text;
                l->GetComponent<Text>()->fontSize = 56;
                // Both arrows alike; the buy button is the one accent here.
                o->GetComponent<Image>()->color = palette::panel;
            }
        return o;
    };
    place("ViewerCanvas/Previous", {0, 0.5f}, {55, -10}, {70, 90}, "◀");
    place("ViewerCanvas/Next", {1, 0.5f}, {-55, -10}, {70, 90}, "▶");
    if (Object* caption = place("ViewerCanvas/Caption", {0.5f, 0}, {0, 112}, {420, 40}, nullptr)) {
        Image* plate = AddPanel(caption, palette::panel);
        plate->raycastTarget = false;
        caption->GetComponentInChildren<Text>()->fontSize = 20;
    }
    Button* buy = MakeButton("Buy", s.canvas, {0.5f, 0}, {-100, 50}, {170, 56}, "购买");
    buy->onClick.AddListener([dialogs, viewer] {
        if (dialogs->showing || viewer->models.empty()) return;
        std::string id = viewer->models[size_t(viewer->Index())];
        PlayerData& p = *PlayerData::data;
        auto empty = std::find(p.garagePlace.begin(), p.garagePlace.end(), std::string());
        if (empty == p.garagePlace.end()) {
            dialogs->ShowMessage(Translate::Get("noEmptyPlaces"), nullptr);
            return;
        }
        const content::CarModelData* model = content::FindCarModel(id);
        int price = model ? model->price : Price::car;
        std::string q = Translate::Get("buyCar");
        if (auto at = q.find("VALUE"); at != std::string::npos) q.replace(at, 5, std::to_string(price));
        dialogs->ShowYesNo(q,
                           [dialogs, id, price] {
                               PlayerData& p = *PlayerData::data;
                               if (!PlayerData::Purchase(price)) {
                                   dialogs->ShowMessage(Translate::Get("noMoney"), nullptr);
                                   return;
                               }
                               auto slot = std::find(p.garagePlace.begin(), p.garagePlace.end(), std::string());
                               if (slot == p.garagePlace.end()) return;
                               *slot = id;
                               p.curPlace = int(slot - p.garagePlace.begin());
                               if (Game* g = Game::Find()) g->LoadLevel("garage");
                           },
                           nullptr);
    });
    NavButton(s.canvas, 100, "车库", "garage");
}

} // namespace

void RegisterPlaceholderScenes() {
    SceneManager::Register("autoshow", BuildDealer);
}

} // namespace content
