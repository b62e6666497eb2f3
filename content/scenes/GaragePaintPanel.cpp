/*
 * Builds the paint menu in code, from generated swatch textures up to the finished panel.
 * MakeGaragePaintPanel puts a PaintMenu on the root and hands it the pickers, recent colours,
 * finish button and neon button, while the garage receives the menu and the reset button. A tap on
 * a part entry goes to PaintMenu::PartClicked with that part, and a press or drag in a picker goes
 * straight to its ColorPick. The pieces start hidden, so what is visible depends on later calls
 * made through the stored pointers. MakeColorPick and MakeRecentColors sit outside the unnamed
 * namespaces because other panels build their own pair with them.
 */
#include "content/scenes/GaragePaintPanel.h"

#include "content/scenes/LevelLock.h"
#include "content/ui/UiKit.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/garage/ColorPick.h"
#include "game/garage/GarageMain.h"
#include "game/garage/MaterialPick.h"
#include "game/garage/OpensAtLevelTip.h"
#include "game/garage/PaintMenu.h"
#include "game/garage/RecentColors.h"
#include "game/records/RacerLevel.h"

#include <cmath>
#include <string>

using namespace engine;
using namespace content::ui;

namespace content {
namespace {

using Part = CarPaint::Part;

// One texel wide, since the hue varies only along y and the image stretches it sideways. Sampling
// at texel centres gives hues from 0.5/128 to 127.5/128, so the bar never reaches hue 1, which
// would be the same red as hue 0.
std::shared_ptr<Sprite> HueBarSprite() {
    constexpr int h = 128;
    auto t = Texture::Create(1, h);
    for (int y = 0; y < h; ++y) t->SetPixel(0, y, ColorPick::FromHSV((float(y) + 0.5f) / h, 1, 1));
    t->Apply();
    return Sprite::Create(t);
}

// Laid over a plain image of the hue: what shows through is the colour of (hue, x, y).
std::shared_ptr<Sprite> SaturationValueSprite() {
    constexpr int n = 64;
    auto t = Texture::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // A colour channel of (hue, s, v) equals v(1 - s) + v * s * hue. Alpha blending gives
            // grey * a + hue * (1 - a), so a must be 1 - v * s and grey must be v(1 - s) / a. With
            // s = 0.5 and v = 0.8, a is 0.6 and grey 0.667; over pure red that blends to (0.8,
            // 0.4, 0.4), the expected colour.
            float s = (float(x) + 0.5f) / n, v = (float(y) + 0.5f) / n;
            float a = 1 - v * s;
            // The division is guarded for a = 0, the corner where s and v are both 1. Texel
            // centres stop at 63.5/64, so a stays near 0.016 or above at this size.
            float grey = a > 0 ? v * (1 - s) / a : 0;
            t->SetPixel(x, y, Color(grey, grey, grey, a));
        }
    t->Apply();
    return Sprite::Create(t);
}

// A swatch per finish: flat for matte, a highlight for gloss, grain for metallic, a sweep of
// two colours for chameleon, a soft sheen for pearl.
std::shared_ptr<Sprite> FinishSprite(int finish) {
    // The index is the finish number: 0 gloss, 1 matte, 2 metallic, 3 chameleon, 4 pearl. Any
    // other number keeps the plain red set before the tests, so a new finish needs its own branch
    // here to be told apart.
    constexpr int n = 48;
    auto t = Texture::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = float(x) / n, v = float(y) / n;
            float d = std::hypot(u - 0.35f, v - 0.7f);
            Color c(0.75f, 0.1f, 0.12f);
            // The highlight is centred at (0.35, 0.7) and fades with the distance d. Green and
            // blue fall back to the base by d = 0.2, red by d = 0.25; at d = 0.1 the colour is
            // (0.9, 0.5, 0.52).
            if (finish == 0) c = Color(0.75f + 0.25f * std::max(0.f, 1 - 4 * d), 0.1f + 0.8f * std::max(0.f, 1 - 5 * d), 0.12f + 0.8f * std::max(0.f, 1 - 5 * d));
            if (finish == 1) c = Color(0.45f, 0.08f, 0.1f);
            if (finish == 2) {
                // A repeating pattern in place of random noise, so the swatch is the same on each
                // run. The remainder 0 to 4 becomes 0 to 0.4: pixel (1, 0) gives 7 % 5 = 2 and a
                // grain of 0.2.
                float grain = float((x * 7 + y * 13) % 5) / 10.f;
                c = Color(0.5f + grain, 0.5f + grain, 0.55f + grain);
            }
            if (finish == 3) c = Color(0.5f * (1 - u) + 0.1f * u, 0.1f + 0.7f * u * v, 0.7f * (1 - v) + 0.2f);
            if (finish == 4) c = Color(0.9f, 0.85f + 0.1f * v, 0.9f - 0.2f * u);
            t->SetPixel(x, y, c);
        }
    t->Apply();
    return Sprite::Create(t);
}

// Press and drag share one handler, so a single tap already picks a colour and a drag goes on from
// there. The listener keeps the raw picker pointer; in the calls below, the picker sits on the
// parent of the object that gets the trigger.
void PointerTo(Object* o, void (ColorPick::*change)(PointerEventData&), ColorPick* pick) {
    auto* trigger = o->AddComponent<EventTrigger>();
    for (EventTriggerType type : {EventTriggerType::PointerDown, EventTriggerType::Drag})
        trigger->AddListener(type, [pick, change](PointerEventData& e) { (pick->*change)(e); });
}

} // namespace

// The root is hidden only after the picker has its rectangles, cursors and image, so whoever shows
// it later finds it fully wired. The position counts from the parent's lower right corner.
ColorPick* MakeColorPick(const std::string& name, Object* parent, Vec2 pos, const std::string& title) {
    Object* root = MakeRect(name, parent, {1, 0}, pos, {200, 190});
    AddPanel(root);
    MakeLabel("Title", MakeRect("TitleRect", root, {0.5f, 1}, {0, -14}, {190, 24}), title, 15,
              TextAnchor::MiddleCenter, palette::textDim);
    auto* pick = root->AddComponent<ColorPick>();

    // In the 200 by 190 panel the square covers x 10 to 166 and y 10 to 160, the hue bar covers x
    // 172 to 194, and the title stays above y 164. Changing one size means moving the others.
    Object* square = MakeRect("rectSV", root, {0, 0}, {88, 85}, {156, 150});
    auto* hue = square->AddComponent<Image>();
    // Red is hue 0, matching the cursors' start at zero. This image is the one given to the picker
    // as imageSV, because the overlay above it is the same for all hues.
    hue->color = Color(1, 0, 0);
    Object* overlay = MakeStretched("overlay", square);
    auto* overlayImage = overlay->AddComponent<Image>();
    overlayImage->sprite = SaturationValueSprite();
    // The overlay and the cursor ring ignore raycasts, so a press lands on the square, which
    // carries the trigger, and not on whatever is drawn over it.
    overlayImage->raycastTarget = false;
    // Anchored to the square's lower left corner, where saturation and value are both zero, so a
    // cursor offset can be measured from there.
    Object* cursorSV = MakeRect("cursorSV", square, {0, 0}, {0, 0}, {16, 16});
    auto* ring = cursorSV->AddComponent<Image>();
    ring->sprite = RingSprite();
    ring->raycastTarget = false;

    Object* bar = MakeRect("rectH", root, {1, 0}, {-17, 85}, {22, 150});
    bar->AddComponent<Image>()->sprite = HueBarSprite();
    Object* cursorH = MakeRect("cursorH", bar, {0.5f, 0}, {0, 0}, {30, 5});
    AddPanel(cursorH, Color::White())->raycastTarget = false;

    pick->rectSV = square->GetComponent<RectTransform>();
    pick->cursorSV = cursorSV->GetComponent<RectTransform>();
    pick->imageSV = hue;
    pick->rectH = bar->GetComponent<RectTransform>();
    pick->cursorH = cursorH->GetComponent<RectTransform>();
    PointerTo(square, &ColorPick::ChangeSV, pick);
    PointerTo(bar, &ColorPick::ChangeH, pick);
    root->SetActive(false);
    return pick;
}

// The row's width and the number of buttons follow the array, so a further default needs only a
// new entry. With eight swatches the row is 296 wide; the first covers 7 to 37 and the last 259 to
// 289, leaving a margin of 7 at both ends.
RecentColors* MakeRecentColors(Object* parent) {
    const Color defaults[] = {Color::White(), Color(0.1f, 0.1f, 0.1f), Color(0.8f, 0.05f, 0.05f), Color(1, 0.8f, 0),
                              Color(0.05f, 0.25f, 0.8f), Color(0.1f, 0.6f, 0.2f), Color(1, 0.45f, 0), Color(0.55f, 0.55f, 0.58f)};
    constexpr int count = sizeof(defaults) / sizeof(defaults[0]);
    Object* row = MakeRect("recentColors", parent, {1, 0}, {-220, 160}, {36.f * count + 8, 40});
    AddPanel(row);
    std::vector<Ref<Button>> buttons;
    for (int i = 0; i < count; ++i) {
        Object* o = MakeRect("recentColor" + std::to_string(i), row, {0, 0.5f}, {22.f + 36.f * float(i), 0}, {30, 30});
        auto* image = o->AddComponent<Image>();
        image->color = defaults[i];
        auto* b = o->AddComponent<Button>();
        b->targetGraphic = image;
        buttons.push_back(b);
    }
    // Awake reads the buttons, so they are in place before the component is added.
    row->SetActive(false);
    auto* recent = row->AddComponent<RecentColors>();
    recent->colorsButtons = buttons;
    // Called by hand while the row is still inactive, and only after colorsButtons is assigned:
    // run earlier, Awake would read an empty list.
    recent->Awake();
    return recent;
}

namespace {

MaterialPick* MakeMaterialPick(Object* parent) {
    Object* o = MakeRect("materialPick", parent, {1, 0}, {-470, 125}, {110, 56});
    auto* image = o->AddComponent<Image>();
    auto* b = o->AddComponent<Button>();
    b->targetGraphic = image;
    MakeLabel("Text", MakeRect("Label", o, {0.5f, 0}, {0, 10}, {110, 20}), "漆面", 15);
    auto* pick = o->AddComponent<MaterialPick>();
    pick->materialImage = image;
    // The position in this list is the finish number, so the swatches are pushed in that order.
    // SetMaterial(0) follows the loop because the list has to be filled before one is chosen.
    for (int f = 0; f < CarPaint::kFinishCount; ++f) pick->materials.push_back(FinishSprite(f));
    pick->SetMaterial(0);
    MaterialPick* m = pick;
    b->onClick.AddListener([m] { m->Clicked(); });
    o->SetActive(false);
    return pick;
}

// One button of the part list: its object name, its visible label, the part passed to PartClicked,
// and the racer level that opens it. A level of 1 or lower means open from the start.
struct Entry {
    const char* name;
    const char* label;
    Part part;
    int level;
};
// The order here is the order on screen, two to a row from left to right, so inserting an entry
// shifts those after it.
constexpr Entry kEntries[] = {
    {"paintAllCar", "全车", Part::All, RacerLevel::all_carPaint},
    {"paintCarBody", "车身", Part::Body, RacerLevel::car_bodyPaint},
    {"paintRoof", "车顶", Part::Roof, RacerLevel::roofPaint},
    {"paintDoors", "车门", Part::Doors, RacerLevel::doorsPaint},
    {"paintTrunk", "后备箱", Part::Trunk, RacerLevel::trunkPaint},
    {"paintFrontBumper", "前保险杠", Part::FrontBumper, RacerLevel::frontBumperPaint},
    {"paintRearBumper", "后保险杠", Part::RearBumper, RacerLevel::rearBumperPaint},
    {"paintHood", "引擎盖", Part::Hood, RacerLevel::hoodPaint},
    {"paintSkirt", "侧裙", Part::Skirt, RacerLevel::skirtPaint},
    {"paintWing", "尾翼", Part::Wing, RacerLevel::wingPaint},
    {"paintMirrors", "后视镜", Part::Mirrors, RacerLevel::mirrorsPaint},
    {"paintLights", "车灯", Part::Lights, RacerLevel::lightsPaint},
    {"paintWindows", "车窗", Part::Windows, RacerLevel::windowPaint},
    {"paintNeon", "霓虹灯", Part::Neon, RacerLevel::neon},
    {"paintWheels", "轮胎", Part::Wheels, RacerLevel::wheelsPaint},
    {"paintRims", "轮辋", Part::Rims, RacerLevel::rimsPaint},
    {"paintBrakes", "刹车", Part::Brakes, RacerLevel::brakesPaint},
};

void PartList(PaintMenu& menu, Object* root) {
    Object* list = MakeRect("paintParts", root, {0, 0.5f}, {115, 5}, {210, 320});
    AddPanel(list);
    auto* tip = list->AddComponent<OpensAtLevelTip>();
    PaintMenu* m = &menu;
    int i = 0;
    for (const Entry& e : kEntries) {
        // Even indices go left and odd ones right, and each pair moves down 34. Index 5 lands at
        // (52, 68); index 16, the last, stands alone on the left at y = -136, with its lower edge
        // at -151 inside a list that ends at -160.
        Vec2 pos(i % 2 == 0 ? -52.f : 52.f, 136.f - 34.f * float(i / 2));
        Part part = e.part;
        MakeButton(e.name, list, {0.5f, 0.5f}, pos, {100, 30}, e.label, false)->onClick.AddListener([m, part] {
            m->PartClicked(part);
        });
        if (e.level > 1) {
            // Over the entry, taking its taps until the level opens it.
            AddLevelLock(*tip, list, e.name, e.level,
                         {{0.5f, 0.5f}, pos, {100, 30}, std::to_string(e.level) + " 级解锁", 14,
                          {0.5f, 0.5f}, pos + Vec2(38, 12), {26, 14}, 11});
        }
        ++i;
    }
}

} // namespace

// Sets both directions of the link, menu to garage and garage to menu, before building the
// contents. The root is switched off last, so the caller has to activate it to show the menu.
Object* MakeGaragePaintPanel(GarageMain& g, Object* parent) {
    Object* root = MakeStretched("paintMenu", parent);
    auto* menu = root->AddComponent<PaintMenu>();
    menu->garage = &g;
    g.paint = menu;
    PartList(*menu, root);
    // The pickers are 200 wide and 215 apart, which leaves a gap of 15. Their lower edge is at y =
    // 185, just above the recent colours, whose row ends at 180.
    menu->color1Pick = MakeColorPick("color1Pick", root, {-330, 280}, "颜色");
    menu->color2Pick = MakeColorPick("color2Pick", root, {-115, 280}, "第二颜色");
    menu->recentColors = MakeRecentColors(root);
    menu->materialPick = MakeMaterialPick(root);

    // Centred on the same spot as the finish button, so the two would cover each other if shown
    // together. Both start hidden.
    Button* neon = MakeButton("neonTypeObj", root, {1, 0}, {-470, 125}, {150, 52}, "", false);
    // The label starts empty and is filled through this pointer. The lookup relies on MakeButton
    // naming its label child "Text", as the result is used at once.
    menu->neonTypeText = neon->GetObject()->Find("Text")->GetComponent<Text>();
    neon->onClick.AddListener([menu] { menu->NeonTypeClicked(); });
    neon->GetObject()->SetActive(false);
    menu->neonTypeObj = neon->GetObject();

    // Beside the menu rather than in it, so it shows whatever part is picked.
    Button* reset = MakeButton("resetPaintObj", parent, {0, 0}, {115, 35}, {170, 40}, "恢复默认", false);
    reset->onClick.AddListener([menu] { menu->PaintResetClicked(); });
    reset->GetObject()->SetActive(false);
    // Hiding the menu root does not hide this button, as it hangs on the parent. The garage gets
    // the pointer so it can be switched separately.
    g.paintResetButton = reset->GetObject();

    root->SetActive(false);
    return root;
}

} // namespace content
