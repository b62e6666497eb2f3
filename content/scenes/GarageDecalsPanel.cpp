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
constexpr int kPacks = 15;

struct AreaEntry {
    const char* name;
    const char* label;
    Side side;
};
constexpr AreaEntry kAreas[] = {
    {"DecalsSideLeft", "左侧", Side::LeftSide},          {"DecalsSideRight", "右侧", Side::RightSide},
    {"DecalsSideTopHood", "车顶/引擎盖", Side::TopHood}, {"DecalsSideFrontBumper", "前保险杠", Side::BumperFront},
    {"DecalsSideRearBumper", "后保险杠", Side::BumperRear},
};

VinylMenu* menuOf(GarageMain& g) { return g.forMenusObj ? g.forMenusObj->GetComponent<VinylMenu>() : nullptr; }

std::shared_ptr<Sprite> PictureSprite(const std::string& picture) {
    auto t = Resources::Load<Texture>("Vinyls/" + picture);
    return t ? Sprite::Create(t) : nullptr;
}

// The layer-button template: the picture in its tint, near-white shown a little grey so it
// stands out from the button.
Button* LayerButton(Object* parent, const std::string& name, int k, const Decal& layer) {
    Object* o = MakeRect(name, parent, {0.5f, 1}, {-45.f + 45.f * float(k % 3), -20.f - 42.f * float(k / 3)}, {42, 38});
    AddPanel(o, palette::panelSolid);
    auto* b = o->AddComponent<Button>();
    Object* pic = MakeRect("picture", o, {0.5f, 0.5f}, {0, 0}, {34, 34});
    auto* image = pic->AddComponent<Image>();
    image->sprite = layer.decalImage ? Sprite::Create(layer.decalImage) : PictureSprite(layer.PictureName());
    Color c = layer.color;
    image->color = c.r > 0.9f && c.g > 0.9f && c.b > 0.9f ? Color(0.9f, 0.9f, 0.9f, 1) : c;
    image->raycastTarget = false;
    b->targetGraphic = o->GetComponent<Image>();
    return b;
}

// A pack's 40 pictures in 10 columns and 4 rows; taps go to the menu, which works out the cell.
Object* PackGrid(VinylMenu& menu, Object* parent, int pack) {
    Object* grid = MakeRect("decalsList" + std::to_string(pack), parent, {0.5f, 1}, {0, -250}, {600, 240});
    AddPanel(grid, palette::panelSolid);
    for (int k = 0; k < vinyl::packSize; ++k) {
        int col = k % vinyl::packWidth, row = k / vinyl::packWidth;
        Object* cell = MakeRect("v" + std::to_string(k), grid, {0, 1}, {30.f + 60.f * float(col), -30.f - 60.f * float(row)}, {54, 54});
        auto* image = cell->AddComponent<Image>();
        image->sprite = PictureSprite(std::to_string(vinyl::packSize * pack + k + 1));
        image->raycastTarget = false;
    }
    if (RacerLevel::decalsLists[static_cast<std::size_t>(pack)] > 1) {
        Object* note = MakeRect("level", grid, {1, 0}, {-60, 12}, {120, 20});
        MakeLabel("Text", note, std::to_string(RacerLevel::decalsLists[static_cast<std::size_t>(pack)]) + " 级解锁", 13,
                  TextAnchor::MiddleRight, palette::textDim);
    }
    VinylMenu* m = &menu;
    grid->AddComponent<EventTrigger>()->AddListener(EventTriggerType::PointerClick,
                                                    [m, pack](PointerEventData& e) { m->DecalsListClicked(pack, e); });
    grid->SetActive(false);
    return grid;
}

void Tools(VinylMenu& menu, GarageMain& g, Object* root) {
    Object* tools = MakeRect("layerToolsObj", root, {0, 0}, {120, 200}, {220, 330});
    AddPanel(tools);
    menu.layerToolsObj = tools;
    VinylMenu* m = &menu;
    struct ToolEntry { const char* name; const char* label; VinylMenu::LayerTool tool; };
    const ToolEntry toolEntries[] = {{"rotationTool", "旋转", VinylMenu::LayerTool::Rotation},
                                     {"scaleTool", "缩放", VinylMenu::LayerTool::Scale},
                                     {"perspectiveTool", "透视", VinylMenu::LayerTool::Perspective}};
    Ref<Image>* images[] = {&menu.rotationToolImage, &menu.scaleToolImage, &menu.perspectiveToolImage};
    for (int i = 0; i < 3; ++i) {
        Button* b = MakeChip(toolEntries[i].name, tools, {0.5f, 1}, {-70.f + 70.f * float(i), -22}, {66, 32}, toolEntries[i].label);
        auto tool = toolEntries[i].tool;
        b->onClick.AddListener([m, tool] { m->ToolClicked(tool); });
        *images[i] = b->GetObject()->GetComponent<Image>();
    }
    struct Action { const char* name; const char* label; void (VinylMenu::*act)(); };
    const Action actions[] = {{"mirror", "镜像", &VinylMenu::LayerMirrorClicked}, {"flip", "翻转", &VinylMenu::LayerFlipClicked},
                              {"copy", "复制", &VinylMenu::LayerCopyClicked},     {"up", "上移", &VinylMenu::LayerUpClicked},
                              {"down", "下移", &VinylMenu::LayerDownClicked},     {"remove", "删除", &VinylMenu::LayerRemoveClicked}};
    for (int i = 0; i < 6; ++i) {
        auto act = actions[i].act;
        MakeButton(actions[i].name, tools, {0.5f, 1}, {i % 2 == 0 ? -52.f : 52.f, -62.f - 36.f * float(i / 2)}, {100, 32},
                   actions[i].label, false)
            ->onClick.AddListener([m, act] { (m->*act)(); });
    }
    const char* readouts[] = {"X", "Y", "角度", "透视", "宽", "高"};
    for (int i = 0; i < 6; ++i) {
        Object* o = MakeRect(std::string("helper") + std::to_string(i), tools, {0.5f, 1},
                             {i % 2 == 0 ? -52.f : 52.f, -175.f - 24.f * float(i / 2)}, {100, 22});
        MakeLabel("Name", o, readouts[i], 13, TextAnchor::MiddleLeft, palette::textDim);
        menu.helperTexts[static_cast<std::size_t>(i)] = MakeLabel("Value", o, "", 14, TextAnchor::MiddleRight);
    }
    GarageMain* garage = &g;
    Toggle* lx = MakeToggle("lockPositionX", tools, {0.5f, 0}, {-95, 70}, "锁定 X", false);
    lx->onValueChanged.AddListener([garage](bool on) { garage->lockPositionX = on; });
    Toggle* ly = MakeToggle("lockPositionY", tools, {0.5f, 0}, {10, 70}, "锁定 Y", false);
    ly->onValueChanged.AddListener([garage](bool on) { garage->lockPositionY = on; });
    Toggle* prop = MakeToggle("proportionalScaling", tools, {0.5f, 0}, {-95, 30}, "等比缩放", true);
    prop->onValueChanged.AddListener([garage](bool on) { garage->proportionalScaling = on; });
    tools->SetActive(false);
}

} // namespace

Object* MakeGarageDecalsLayersPanel(GarageMain& g, Object* parent) {
    auto* menu = parent->AddComponent<VinylMenu>();
    menu->garage = &g;
    menu->newLayerObj = LayerButton;
    Object* root = MakeRect("decalsLayersMenu", parent, {0, 0.5f}, {110, -40}, {190, 300});
    AddPanel(root);
    Object* sides = MakeRect("decalsSidesRoot", root, {0.5f, 1}, {0, -5}, {180, 140});
    menu->decalsSidesRoot = sides;
    VinylMenu* m = menu;
    for (int i = 0; i < 5; ++i) {
        Side side = kAreas[i].side;
        MakeButton(kAreas[i].name, sides, {0.5f, 1}, {0, -14.f - 27.f * float(i)}, {170, 25}, kAreas[i].label, false)
            ->onClick.AddListener([m, side] { m->SideClicked(side); });
    }
    Object* layers = MakeRect("layersRoot", root, {0.5f, 1}, {0, -200}, {170, 110});
    menu->layersRoot = layers;
    MakeButton("newLayer", root, {0.5f, 0}, {-45, 20}, {85, 30}, "添加")->onClick.AddListener([m] { m->LayerAddNew(); });
    MakeButton("removeAll", root, {0.5f, 0}, {45, 20}, {85, 30}, "全部移除", false)
        ->onClick.AddListener([m] { m->RemoveAllDecals(); });
    root->SetActive(false);
    return root;
}

Object* MakeGarageDecalsEditPanel(GarageMain& g, Object* parent) {
    VinylMenu* menu = menuOf(g);
    Object* root = MakeStretched("decalsEditMenu", parent);
    Object* packs = MakeRect("decalsButtons", root, {0.5f, 0}, {100, 30}, {900, 36});
    for (int p = 0; p < kPacks; ++p) {
        MakeChip("pack" + std::to_string(p), packs, {0, 0.5f}, {30.f + 60.f * float(p), 0}, {56, 32}, std::to_string(p + 1))
            ->onClick.AddListener([menu, p] { menu->DecalsButtonClicked(p); });
        menu->decalsLists[static_cast<std::size_t>(p)] = PackGrid(*menu, root, p);
    }
    menu->decalsColorPick = MakeColorPick("decalsColorPick", root, {-115, 280}, "贴花颜色");
    menu->recentColors = MakeRecentColors(root);
    Tools(*menu, g, root);
    root->SetActive(false);
    return root;
}

} // namespace content
