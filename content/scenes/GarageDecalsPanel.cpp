/*
 * Builds the garage's two decal menus and ties both to one VinylMenu, which receives the taps and
 * gets pointers to the parts it has to update. The layers panel must be made first, because it
 * puts that VinylMenu on its parent; the edit panel then looks it up through the garage's
 * forMenusObj, which has to be the same object. The listeners hold plain pointers to the menu and
 * the garage, so both must outlive the buttons. Both menus start hidden.
 */
#include "content/scenes/GarageDecalsPanel.h"

#include "content/scenes/GaragePaintPanel.h"
#include "content/ui/UiKit.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/garage/ColorPick.h"
#include "game/garage/GarageMain.h"
#include "game/garage/RecentColors.h"
#include "game/garage/VinylMenu.h"
#include "game/records/RacerLevel.h"

#include <string>

using namespace engine;
using namespace content::ui;

namespace content {
namespace {

using Side = Decal::Side;
// A pack's number also indexes the menu's decalsLists and RacerLevel::decalsLists, so both need an
// entry for each pack counted here.
constexpr int kPacks = 15;

struct AreaEntry {
    const char* name;
    const char* label;
    Side side;
};
// The order here is the order of the buttons from top to bottom. The loop in
// MakeGarageDecalsLayersPanel counts to 5 by itself, so a new area means changing both.
constexpr AreaEntry kAreas[] = {
    {"DecalsSideLeft", "左侧", Side::LeftSide},          {"DecalsSideRight", "右侧", Side::RightSide},
    {"DecalsSideTopHood", "车顶/引擎盖", Side::TopHood}, {"DecalsSideFrontBumper", "前保险杠", Side::BumperFront},
    {"DecalsSideRearBumper", "后保险杠", Side::BumperRear},
};

// Null until forMenusObj is set and the layers panel has added the menu; the edit panel relies on
// both having happened.
VinylMenu* menuOf(GarageMain& g) { return g.forMenusObj ? g.forMenusObj->GetComponent<VinylMenu>() : nullptr; }

// Gives null when the picture does not load, which leaves the image without a sprite.
std::shared_ptr<Sprite> PictureSprite(const std::string& picture) {
    auto t = Resources::Load<Texture>("Vinyls/" + picture);
    return t ? Sprite::Create(t) : nullptr;
}

// The layer-button template: the picture in its tint, near-white shown a little grey so it
// stands out from the button; five to a row, three rows fit the panel.
Button* LayerButton(Object* parent, const std::string& name, int k, const Decal& layer) {
    constexpr int columns = 5;
    // Button 7 is in column 2 of row 1, at x = -74 + 74 = 0 and y = -19 - 38 = -57.
    Object* o = MakeRect(name, parent, {0.5f, 1}, {-74.f + 37.f * float(k % columns), -19.f - 38.f * float(k / columns)},
                         {34, 34});
    AddPanel(o, palette::panelLight);
    auto* b = o->AddComponent<Button>();
    Object* pic = MakeRect("picture", o, {0.5f, 0.5f}, {0, 0}, {30, 30});
    auto* image = pic->AddComponent<Image>();
    // A layer that carries its own image shows that one; otherwise the picture is loaded by name.
    image->sprite = layer.decalImage ? Sprite::Create(layer.decalImage) : PictureSprite(layer.PictureName());
    Color c = layer.color;
    // All three channels must be above 0.9, so a bright yellow keeps its tint. Only the button's
    // picture changes, not the layer's colour.
    image->color = c.r > 0.9f && c.g > 0.9f && c.b > 0.9f ? Color(0.9f, 0.9f, 0.9f, 1) : c;
    // The picture lets taps through to the button beneath it.
    image->raycastTarget = false;
    b->targetGraphic = o->GetComponent<Image>();
    return b;
}

// A pack's 40 pictures in 10 columns and 4 rows; taps go to the menu, which works out the cell.
Object* PackGrid(VinylMenu& menu, Object* parent, int pack) {
    // All the grids lie in the same place, so no more than one should be shown at a time.
    Object* grid = MakeRect("decalsList" + std::to_string(pack), parent, {0.5f, 1}, {0, -228}, {600, 240});
    AddPanel(grid, palette::panelSolid);
    for (int k = 0; k < vinyl::packSize; ++k) {
        // Cells run along the rows from the top left: with 10 columns, k = 23 is column 3 of row
        // 2, centred at (210, -150).
        int col = k % vinyl::packWidth, row = k / vinyl::packWidth;
        Object* cell = MakeRect("v" + std::to_string(k), grid, {0, 1}, {30.f + 60.f * float(col), -30.f - 60.f * float(row)}, {54, 54});
        auto* image = cell->AddComponent<Image>();
        // Pictures are numbered from 1 and run on from pack to pack: at 40 a pack, cell 5 of pack
        // 2 is picture 2 * 40 + 5 + 1 = 86.
        image->sprite = PictureSprite(std::to_string(vinyl::packSize * pack + k + 1));
        // The cells must not catch the taps, since the only listener is on the grid as a whole.
        image->raycastTarget = false;
    }
    // The note just tells the level and is left out for packs open from level 1. The click
    // listener below is added whatever the level, so this code does not stop taps on a pack.
    if (RacerLevel::decalsLists[static_cast<std::size_t>(pack)] > 1) {
        Object* note = MakeRect("level", grid, {1, 0}, {-60, -12}, {120, 20}); // under the grid
        MakeLabel("Text", note, std::to_string(RacerLevel::decalsLists[static_cast<std::size_t>(pack)]) + " 级解锁", 13,
                  TextAnchor::MiddleRight, palette::textDim);
    }
    VinylMenu* m = &menu;
    grid->AddComponent<EventTrigger>()->AddListener(EventTriggerType::PointerClick,
                                                    [m, pack](PointerEventData& e) { m->DecalsListClicked(pack, e); });
    grid->SetActive(false);
    return grid;
}

// A toggle narrowed to `width`, its box and label inside it.
Toggle* SmallToggle(const std::string& name, Object* parent, Vec2 pos, float width, const std::string& label, bool on) {
    // The parts made by MakeToggle are found by name below, so the names have to match the ones it
    // gives them.
    Toggle* t = MakeToggle(name, parent, {0.5f, 1}, pos, label, on);
    Object* o = t->GetObject();
    o->GetComponent<RectTransform>()->sizeDelta = {width, 30};
    auto* box = o->Find("Background")->GetComponent<RectTransform>();
    box->anchoredPosition = {14, 0};
    box->sizeDelta = {26, 26};
    o->Find("Background/Checkmark")->GetComponent<RectTransform>()->sizeDelta = {16, 16};
    auto* text = o->Find("Label")->GetComponent<RectTransform>();
    // The label takes what is left after the first 32 units for the box: at width 88 it is 56 wide
    // and centred at 60, so it ends at the toggle's edge.
    text->anchoredPosition = {32.f + (width - 32.f) * 0.5f, 0};
    text->sizeDelta = {width - 32.f, 30};
    o->Find("Label")->GetComponent<Text>()->fontSize = 15;
    return t;
}

// The layer tools on the left, between the top bar and the pack buttons: the three gesture
// tools, the layer actions, the edited layer's values and the switches.
void Tools(VinylMenu& menu, GarageMain& g, Object* root) {
    Object* tools = MakeRect("layerToolsObj", root, {0, 0}, {110, 197}, {200, 294});
    AddPanel(tools);
    menu.layerToolsObj = tools;
    VinylMenu* m = &menu;
    struct ToolEntry { const char* name; const char* label; VinylMenu::LayerTool tool; };
    const ToolEntry toolEntries[] = {{"rotationTool", "旋转", VinylMenu::LayerTool::Rotation},
                                     {"scaleTool", "缩放", VinylMenu::LayerTool::Scale},
                                     {"perspectiveTool", "透视", VinylMenu::LayerTool::Perspective}};
    // In the same order as toolEntries, so that each chip's image lands in the field of its own
    // tool.
    Ref<Image>* images[] = {&menu.rotationToolImage, &menu.scaleToolImage, &menu.perspectiveToolImage};
    for (int i = 0; i < 3; ++i) {
        Button* b = MakeChip(toolEntries[i].name, tools, {0.5f, 1}, {-62.f + 62.f * float(i), -24}, {58, 30}, toolEntries[i].label);
        // Copied out for the listener, because toolEntries is gone by the time the chip is tapped.
        auto tool = toolEntries[i].tool;
        b->onClick.AddListener([m, tool] { m->ToolClicked(tool); });
        *images[i] = b->GetObject()->GetComponent<Image>();
    }
    // Each action is a VinylMenu method without arguments, kept as a member pointer so that one
    // loop can make and wire all six buttons.
    struct Action { const char* name; const char* label; void (VinylMenu::*act)(); };
    const Action actions[] = {{"mirror", "镜像", &VinylMenu::LayerMirrorClicked}, {"flip", "翻转", &VinylMenu::LayerFlipClicked},
                              {"copy", "复制", &VinylMenu::LayerCopyClicked},     {"up", "上移", &VinylMenu::LayerUpClicked},
                              {"down", "下移", &VinylMenu::LayerDownClicked},     {"remove", "删除", &VinylMenu::LayerRemoveClicked}};
    for (int i = 0; i < 6; ++i) {
        auto act = actions[i].act;
        // Two to a row: entry 3, "up", goes to the right column of the second row, at (46, -96).
        MakeButton(actions[i].name, tools, {0.5f, 1}, {i % 2 == 0 ? -46.f : 46.f, -62.f - 34.f * float(i / 2)}, {88, 30},
                   actions[i].label, false)
            ->onClick.AddListener([m, act] { (m->*act)(); });
    }
    // The order decides which slot of helperTexts stands beside which name, so it must agree with
    // the order in which the values are written there.
    const char* readouts[] = {"X", "Y", "角度", "透视", "宽", "高"};
    for (int i = 0; i < 6; ++i) {
        Object* o = MakeRect(std::string("helper") + std::to_string(i), tools, {0.5f, 1},
                             {i % 2 == 0 ? -46.f : 46.f, -163.f - 20.f * float(i / 2)}, {84, 20});
        MakeLabel("Name", o, readouts[i], 13, TextAnchor::MiddleLeft, palette::textDim);
        menu.helperTexts[static_cast<std::size_t>(i)] = MakeLabel("Value", o, "", 14, TextAnchor::MiddleRight);
    }
    GarageMain* garage = &g;
    // These three switches write straight to the garage, not to the menu. The listeners are added
    // after the starting state is set, so that state is not passed on; the garage's own starting
    // values have to match the ones given here.
    SmallToggle("lockPositionX", tools, {-46, -236}, 88, "锁定 X", false)
        ->onValueChanged.AddListener([garage](bool on) { garage->lockPositionX = on; });
    SmallToggle("lockPositionY", tools, {46, -236}, 88, "锁定 Y", false)
        ->onValueChanged.AddListener([garage](bool on) { garage->lockPositionY = on; });
    SmallToggle("proportionalScaling", tools, {-1, -268}, 180, "等比缩放", true)
        ->onValueChanged.AddListener([garage](bool on) { garage->proportionalScaling = on; });
    tools->SetActive(false);
}

// The shared row of recent colours, folded into two rows of four under the colour picker.
void UnderThePicker(RecentColors& recent) {
    recent.GetObject()->GetComponent<RectTransform>()->anchoredPosition = {-115, 142};
    constexpr int perRow = 4;
    const int n = static_cast<int>(recent.colorsButtons.size());
    // Rounds up, so five colours still get two rows.
    const int rows = (n + perRow - 1) / perRow;
    recent.GetObject()->GetComponent<RectTransform>()->sizeDelta = {36.f * perRow + 8, 36.f * float(rows) + 4};
    for (int i = 0; i < n; ++i) {
        // The rows are centred on the middle of the strip: with eight colours the first row is at
        // y = 18 and the second at -18, in a strip of 152 by 76.
        float y = 18.f * float(rows - 1) - 36.f * float(i / perRow);
        recent.colorsButtons[static_cast<std::size_t>(i)]->GetObject()->GetComponent<RectTransform>()->anchoredPosition = {
            22.f + 36.f * float(i % perRow), y};
    }
}

} // namespace

// Adds the VinylMenu to `parent` itself rather than to the hidden root, so that the edit panel can
// find it there and it does not depend on which menu is shown.
Object* MakeGarageDecalsLayersPanel(GarageMain& g, Object* parent) {
    auto* menu = parent->AddComponent<VinylMenu>();
    menu->garage = &g;
    // Handed over as a function, so the menu can make a button for a layer whenever it needs one.
    menu->newLayerObj = LayerButton;
    // On the left below the top bar: the five areas, the area's layers, add and remove all.
    Object* root = MakeRect("decalsLayersMenu", parent, {0, 0}, {110, 215}, {200, 330});
    AddPanel(root);
    Object* sides = MakeRect("decalsSidesRoot", root, {0.5f, 1}, {0, -86}, {190, 164});
    menu->decalsSidesRoot = sides;
    VinylMenu* m = menu;
    for (int i = 0; i < 5; ++i) {
        Side side = kAreas[i].side;
        MakeButton(kAreas[i].name, sides, {0.5f, 1}, {0, -18.f - 32.f * float(i)}, {180, 28}, kAreas[i].label, false)
            ->onClick.AddListener([m, side] { m->SideClicked(side); });
    }
    Object* layers = MakeRect("layersRoot", root, {0.5f, 1}, {0, -231}, {190, 118});
    // Starts empty; the 118 units of height hold three rows of layer buttons at 38 each.
    menu->layersRoot = layers;
    MakeButton("newLayer", root, {0.5f, 0}, {-46, 22}, {88, 30}, "添加")->onClick.AddListener([m] { m->LayerAddNew(); });
    MakeButton("removeAll", root, {0.5f, 0}, {46, 22}, {88, 30}, "全部移除", false)
        ->onClick.AddListener([m] { m->RemoveAllDecals(); });
    root->SetActive(false);
    return root;
}

// Call only after the layers panel, and with the garage's forMenusObj set, as everything here is
// wired to the menu found through it.
Object* MakeGarageDecalsEditPanel(GarageMain& g, Object* parent) {
    VinylMenu* menu = menuOf(g);
    Object* root = MakeStretched("decalsEditMenu", parent);
    // The fifteen packs along the bottom, the whole width.
    Object* packs = MakeRect("decalsButtons", root, {0.5f, 0}, {0, 24}, {760, 32});
    // The last chip is centred at 28 + 50.3 * 14 = 732.2 and ends at 755.2, just inside the 760
    // wide row. Labels count from 1, while the menu gets the index from 0.
    for (int p = 0; p < kPacks; ++p) {
        MakeChip("pack" + std::to_string(p), packs, {0, 0.5f}, {28.f + 50.3f * float(p), 0}, {46, 28}, std::to_string(p + 1))
            ->onClick.AddListener([menu, p] { menu->DecalsButtonClicked(p); });
        menu->decalsLists[static_cast<std::size_t>(p)] = PackGrid(*menu, root, p);
    }
    menu->decalsColorPick = MakeColorPick("decalsColorPick", root, {-115, 280}, "贴花颜色");
    menu->recentColors = MakeRecentColors(root);
    // Needs the buttons that MakeRecentColors has just made, since the rows are counted from them.
    UnderThePicker(*menu->recentColors);
    Tools(*menu, g, root);
    root->SetActive(false);
    return root;
}

} // namespace content
