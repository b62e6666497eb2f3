/*
 * Builds the garage's screen on one canvas and stores its parts in GarageMain, whose methods the
 * buttons call through Bind. Nearly all of it goes under forMenusObj, which is recorded in the
 * garage before any panel is made because the decals panels depend on it. The loading notice and
 * the screenshot button sit directly on the canvas instead, so hiding the menus does not hide
 * them. What belongs to one menu or moment, such as the car places, the offers and the drum,
 * starts hidden and is for the garage or its menus to show.
 */
#include "content/scenes/GarageInterface.h"

#include "content/scenes/CarInfoPanel.h"
#include "content/scenes/GarageDecalsPanel.h"
#include "content/scenes/GaragePaintPanel.h"
#include "content/scenes/GarageTuningPanel.h"
#include "content/scenes/GarageUpgradePanel.h"
#include "content/scenes/LevelLock.h"
#include "content/scenes/SceneParts.h"
#include "content/ui/UiKit.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/garage/CarInfo.h"
#include "game/garage/GarageMain.h"
#include "game/garage/HorizontalList.h"
#include "game/garage/LoadCar.h"
#include "game/garage/OpensAtLevelTip.h"
#include "game/garage/RacerLevelBadge.h"
#include "game/records/RacerLevel.h"
#include "game/shell/Settings.h"
#include "game/shell/Translate.h"

#include <string>

using namespace engine;
using namespace content::ui;

namespace content {
namespace {

using Action = void (GarageMain::*)();

// Returns the same button, so a call can wrap MakeButton in one expression. The listener keeps a
// plain pointer, so the garage must outlive the button.
Button* Bind(Button* b, GarageMain& g, Action action) {
    GarageMain* garage = &g;
    b->onClick.AddListener([garage, action] { (garage->*action)(); });
    return b;
}

// The picture of a free place: a thin plus on a clear ground.
std::shared_ptr<Sprite> EmptyPlaceSprite() {
    // The arms run 12 pixels each way from the centre (64, 32) and are 3 thick, so the plus is 25
    // pixels across.
    constexpr int w = 128, h = 64;
    auto t = Texture::Create(w, h);
    t->Fill(Color(1, 1, 1, 0));
    for (int i = -12; i <= 12; ++i)
        for (int d = -1; d <= 1; ++d) {
            t->SetPixel(w / 2 + i, h / 2 + d, Color(1, 1, 1, 0.5f));
            t->SetPixel(w / 2 + d, h / 2 + i, Color(1, 1, 1, 0.5f));
        }
    t->Apply();
    auto s = Sprite::Create(t);
    s->name = "empty";
    return s;
}

// The entries on the left are anchored to the left edge and those on the right to the right edge,
// so the gap between them takes up any change in width.
void TopBar(GarageMain& g, Object* parent, Settings* settings) {
    Bind(MakeButton("backButton", parent, {0, 1}, {50, -35}, {80, 50}, "◀", false), g, &GarageMain::Back);

    Object* badge = MakeRect("racerLevel", parent, {0, 1}, {195, -35}, {190, 50});
    AddPanel(badge);
    auto* level = badge->AddComponent<RacerLevelBadge>();
    level->racerLevelRoot = badge;
    Object* label = MakeRect("Level", badge, {0.5f, 1}, {0, -17}, {170, 26});
    level->levelText = MakeLabel("Text", label, "", 18);
    Object* track = MakeRect("Track", badge, {0.5f, 0}, {0, 11}, {160, 8});
    track->AddComponent<Image>()->color = palette::panelLight;
    // Stretched over the whole track and filled horizontally, so progress shows as the filled part
    // while the rectangle keeps its size.
    Object* fill = MakeStretched("Progress", track);
    auto* bar = fill->AddComponent<Image>();
    bar->color = palette::accent;
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    level->progress = bar;
    g.racerLevel = level;

    Button* sign = MakeButton("signInOutButton", parent, {0, 1}, {345, -35}, {90, 50}, "登录", false);
    Bind(sign, g, &GarageMain::SignInOutButtonClicked);
    // The trailing underscore is needed because `signed` is a C++ keyword. The dot is a child of
    // the button and so moves and hides with it.
    Object* signed_ = MakeRect("signOutRect", sign->GetObject(), {1, 1}, {-8, -8}, {18, 18});
    auto* dot = signed_->AddComponent<Image>();
    dot->sprite = DiscSprite();
    dot->color = Color(0.3f, 0.9f, 0.4f, 1);
    // The dot covers a corner of the button and must let the taps there through.
    dot->raycastTarget = false;
    g.signOutRect = signed_;
    Bind(MakeButton("savedGamesButton", parent, {0, 1}, {450, -35}, {100, 50}, "存档", false), g,
         &GarageMain::SavedGamesButtonClicked);

    Bind(MakeButton("settingsButton", parent, {1, 1}, {-255, -35}, {90, 50}, "设置", false), g,
         &GarageMain::SettingsButtonClicked);
    g.settings = settings;
    Object* money = MakeRect("Money", parent, {1, 1}, {-105, -35}, {190, 50});
    AddPanel(money);
    Object* dollar = MakeRect("Sign", money, {0, 0.5f}, {22, 0}, {30, 40});
    MakeLabel("Text", dollar, "$", 22, TextAnchor::MiddleCenter, palette::accent);
    Object* amount = MakeRect("money", money, {1, 0.5f}, {-80, 0}, {140, 40});
    g.money = MakeLabel("Text", amount, "", 22, TextAnchor::MiddleRight, palette::accent);
}

// The main menu's entries, with the racer levels at which they open.
void MainMenu(GarageMain& g, Object* parent) {
    Object* menu = MakeRect("mainMenu", parent, {0, 0.5f}, {110, -20}, {190, 340});
    struct Entry {
        const char* name;
        const char* label;
        Action action;
        int level;
    } entries[] = {{"upgradeButton", "性能升级", &GarageMain::MainMenuUpgrade, RacerLevel::engine},
                   {"tuningButton", "车身套件", &GarageMain::MainMenuTuning, RacerLevel::wing},
                   {"wheelsButton", "轮毂", &GarageMain::MainMenuWheels, RacerLevel::wheelsPacks[0]},
                   {"paintButton", "喷漆", &GarageMain::MainMenuPaint, RacerLevel::all_carPaint},
                   {"decalsButton", "贴花", &GarageMain::MainMenuDecalsLayers, 1},
                   {"carsButton", "我的车库", &GarageMain::MainMenuCars, 1}};
    // One tip serves all the locks of this menu.
    auto* tip = menu->AddComponent<OpensAtLevelTip>();
    // Six entries 56 apart run from 140 down to -140, centred in the menu. Each is 48 high, which
    // leaves gaps of 8.
    float y = 140;
    for (const Entry& e : entries) {
        Bind(MakeButton(e.name, menu, {0.5f, 0.5f}, {0, y}, {180, 48}, e.label, false), g, e.action);
        // Entries at level 1 are open from the start and get no lock.
        if (e.level > 1) {
            // Over the entry, so it takes the taps until the level opens it.
            AddLevelLock(*tip, menu, e.name, e.level,
                         {{0.5f, 0.5f}, {0, y}, {180, 48}, std::string(e.label) + " · " + std::to_string(e.level) + " 级解锁",
                          17, {1, 0.5f}, {-14, y + 16}, {44, 20}, 14});
        }
        // Moved on only after the lock is placed, since the lock uses the same y as its entry.
        y -= 56;
    }
    g.mainMenu = menu;

    // The way out, shown with the main menu.
    Object* ways = MakeRect("mainMenuUIObj", parent, {1, 0}, {-150, 45}, {280, 60});
    Bind(MakeButton("autoshowButton", ways, {0, 0.5f}, {65, 0}, {125, 52}, "经销商", false), g,
         &GarageMain::AutoshowButtonClicked);
    Bind(MakeButton("cityButton", ways, {1, 0.5f}, {-70, 0}, {135, 52}, "进入城市"), g,
         &GarageMain::CityButtonClicked);
    g.mainMenuUIObj = ways;
}

// Makes one slot for each garage place, then the stat panel.
void CarsMenu(GarageMain& g, Object* parent) {
    Object* menu = MakeRect("carsMenu", parent, {0.5f, 0}, {0, 52}, {790, 64});
    AddPanel(menu);
    // Made before the loop, as each slot starts with this picture and they all share the one
    // sprite.
    g.emptyPlaceSprite = EmptyPlaceSprite();
    for (int i = 0; i < int(GarageMain::kPlaces); ++i) {
        // Slots are 78 apart and 74 wide. A tenth would end at 42 + 702 + 37 = 781, inside the 790
        // wide menu; an eleventh would not fit.
        Object* slot = MakeRect("carSlot" + std::to_string(i), menu, {0, 0.5f}, {42.f + 78.f * float(i), 0}, {74, 54});
        AddPanel(slot, palette::panelLight);
        Object* o = MakeStretched("carButton" + std::to_string(i), slot);
        auto* picture = o->AddComponent<Image>();
        // Keeps a picture from being stretched to the shape of the slot.
        picture->preserveAspect = true;
        picture->sprite = g.emptyPlaceSprite;
        g.carsButtons[size_t(i)] = o->AddComponent<Button>();
        Object* n = MakeRect("Number", slot, {0, 1}, {10, -9}, {20, 16});
        MakeLabel("Text", n, std::to_string(i + 1), 12, TextAnchor::MiddleLeft, palette::textDim);
    }
    menu->SetActive(false);
    g.carsMenu = menu;

    // Put beside the cars menu, not inside it, so it can be shown while that menu is hidden.
    CarInfo* info = MakeCarInfoPanel(parent);
    info->GetObject()->SetActive(false);
    g.carInfo = info;
}

// Makes the price and the offer buttons, all hidden until there is something to buy or sell.
void Purchase(GarageMain& g, Object* parent) {
    Object* price = MakeRect("PriceBox", parent, {1, 0}, {-345, 125}, {150, 48});
    g.priceText = MakeLabel("priceText", price, "", 26, TextAnchor::MiddleRight, palette::accent);
    // Only the label is hidden; the box around it stays active, so activating priceText's own
    // object is enough to show the price.
    g.priceText->GetObject()->SetActive(false);
    g.buyButton = MakeButton("buyButton", parent, {1, 0}, {-195, 125}, {130, 52}, "购买");
    g.buyButton->GetObject()->SetActive(false);
    // In exactly the same place as the buy button, so only one of the two should be shown at a
    // time.
    g.sellButton = MakeButton("sellButton", parent, {1, 0}, {-195, 125}, {130, 52}, "出售");
    g.sellButton->GetObject()->SetActive(false);
    // Shown or hidden by the menus with their offers; the garage never touches it.
    g.buyVideoButton = MakeButton("buyVideoButton", parent, {1, 0}, {-65, 125}, {110, 52}, "▶ 视频", false);
    g.buyVideoButton->GetObject()->SetActive(false);
}

// Makes the scrolling list shared by the menus and, above it, the button that switches the wheels'
// side.
void Drum(GarageMain& g, Object* parent) {
    Object* frame = MakeRect("list", parent, {1, 0.5f}, {-115, 10}, {200, 200});
    AddPanel(frame);
    auto* list = frame->AddComponent<HorizontalList>();
    list->root = frame->GetComponent<RectTransform>();
    list->padding = 38;
    list->sizeKoef = 0.35f;
    list->speed = 8;
    // A band marks the middle row, where the selection comes to rest.
    Object* band = MakeRect("Selection", frame, {0.5f, 0.5f}, {0, 0}, {190, 36});
    auto* bandImage = AddPanel(band, Color(palette::accent.r, palette::accent.g, palette::accent.b, 0.25f));
    // The band lies across the middle of the frame, so it must let presses through to the frame's
    // listener.
    bandImage->raycastTarget = false;
    // The rows are all made at the centre of the frame with no text; the list gets their labels
    // through `elements`, in the order made.
    for (int i = 0; i < 16; ++i) {
        Object* row = MakeRect("Row" + std::to_string(i), frame, {0.5f, 0.5f}, {0, 0}, {190, 34});
        list->elements.push_back(MakeLabel("Text", row, "", 20));
    }
    HorizontalList* l = list;
    // Listens for the press rather than the click, so the list hears of a touch as soon as it
    // begins.
    frame->AddComponent<EventTrigger>()->AddListener(EventTriggerType::PointerDown,
                                                       [l](PointerEventData& e) { l->Pressed(e); });
    frame->SetActive(false);
    g.list = list;

    // Above the drum: below it the toggle would cover the buy buttons.
    Button* side = MakeButton("wheelsSideObj", parent, {1, 0.5f}, {-115, 140}, {200, 44}, "", false);
    // The button's own label is found by its name, "Text", so that the garage can change the
    // wording later.
    g.wheelsSideText = side->GetObject()->Find("Text")->GetComponent<Text>();
    // The button was made with an empty label, so it is given the wording for all wheels to start
    // with.
    g.wheelsSideText->text = Translate::WheelsSide(CarTuningParts::WheelsSide::All);
    Bind(side, g, &GarageMain::WheelsSide);
    side->GetObject()->SetActive(false);
    g.wheelsSideObj = side->GetObject();
}

} // namespace

// The garage's loadCar should be set before this call, as the loading notice is made only if it is
// there.
void MakeGarageInterface(GarageMain& g, Settings* settings) {
    Object* canvas = MakeCanvas("GarageCanvas", nullptr, 0);
    Object* forMenus = MakeStretched("forMenusObj", canvas);
    // Has to come before the panels: the decals edit panel finds its VinylMenu through this field.
    g.forMenusObj = forMenus;
    TopBar(g, forMenus, settings);
    MainMenu(g, forMenus);
    g.upgradeMenu = MakeGarageUpgradePanel(g, forMenus);
    g.tuningMenu = MakeGarageTuningPanel(g, forMenus);
    g.wheelsMenu = MakeGarageWheelsPanel(g, forMenus);
    g.paintMenu = MakeGaragePaintPanel(g, forMenus);
    // Must stay ahead of the edit panel, which uses the VinylMenu that this call adds to forMenus.
    g.decalsLayersMenu = MakeGarageDecalsLayersPanel(g, forMenus);
    g.decalsEditMenu = MakeGarageDecalsEditPanel(g, forMenus);
    CarsMenu(g, forMenus);
    Purchase(g, forMenus);
    Drum(g, forMenus);

    // While the next car loads the old one stays on screen, with this notice over it.
    if (g.loadCar) {
        Object* loading = MakeRect("loadingImage", canvas, {0.5f, 1}, {0, -100}, {160, 40});
        // The notice is only for reading and lets touches through to what is under it.
        AddPanel(loading)->raycastTarget = false;
        MakeLabel("Text", loading, "加载中…", 18, TextAnchor::MiddleCenter, palette::textDim);
        loading->SetActive(false);
        g.loadCar->loadingImage = loading;
    }

    // On the canvas rather than under forMenus, so it can stay up for a picture taken with the
    // menus hidden.
    Button* shot = MakeButton("screenshotObj", canvas, {1, 0}, {-85, 45}, {140, 52}, "拍照");
    Bind(shot, g, &GarageMain::SaveScreenshot);
    // A child of the button, so the two are shown and hidden together. It ends 25 units short of
    // the button's left edge.
    Object* hint = MakeRect("Hint", shot->GetObject(), {0.5f, 1}, {-260, -26}, {330, 30});
    MakeLabel("Text", hint, "拖动旋转 · 滚轮缩放 · 双击返回", 15, TextAnchor::MiddleRight, Color(1, 1, 1, 0.7f));
    shot->GetObject()->SetActive(false);
    g.screenshotObj = shot->GetObject();
}

} // namespace content
