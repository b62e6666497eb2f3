#pragma once
// The garage's two vinyl menus: the layers menu (the body areas, their layer buttons, buying)
// and the edit menu (the 15 pack grids, the tint, the tools and the layer buttons). While a
// layer is edited every change is a current-layer update of the car's decals on the edit
// textures; the area's atlas is composed again when the edit menu is left.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "game/car/components/Decal.h"
#include "game/garage/DecalHelper.h"
#include "game/garage/VinylLayers.h"

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Object;
class RectTransform;
class Text;
} // namespace engine
class CarDecals;
class ColorPick;
class GarageMain;
class RecentColors;

class VinylMenu : public engine::Component {
public:
    using LayerTool = vinyl::LayerTool;

    GarageMain* garage = nullptr;
    engine::Ref<engine::Object> decalsSidesRoot, layersRoot, layerToolsObj;
    std::vector<engine::Ref<engine::Object>> layers;                   // the created layer buttons
    std::array<engine::Ref<engine::Object>, 15> decalsLists;            // the pack grids
    engine::Ref<engine::Image> rotationToolImage, scaleToolImage, perspectiveToolImage;
    engine::Ref<ColorPick> decalsColorPick;
    engine::Ref<RecentColors> recentColors;
    std::array<engine::Ref<engine::Text>, 6> helperTexts; // x, y, rotation, perspective, scale x, y
    // Makes the k-th layer button of an area under `parent` (the scene's template).
    std::function<engine::Button*(engine::Object* parent, const std::string& name, int k, const Decal& layer)> newLayerObj;
    DecalHelper decalHelper;
    int curDecalList = -1;
    bool newLayerAdded = false;
    LayerTool selectedTool = LayerTool::Rotation;
    bool decalIsEdit = false;

    void InitDecals();
    void StartDecals();
    void DecalsUpdate();

    // Layers menu.
    void SideClicked(Decal::Side side);
    void LoadLayersButtons();
    void LayerButtonClicked(int k);
    void LayerAddNew();
    void RemoveAllDecals();
    void DecalsSetPurchase();
    // Edit menu.
    void DecalsButtonClicked(int pack);
    void DecalsListClicked(int pack, const engine::PointerEventData& e);
    void ToolClicked(LayerTool tool);
    void LayerMirrorClicked();
    void LayerFlipClicked();
    void LayerCopyClicked();
    void LayerUpClicked() { MoveClicked(+1); }
    void LayerDownClicked() { MoveClicked(-1); }
    void LayerRemoveClicked();

    Decal* Edited() const;

private:
    CarDecals* Decals() const;
    void ActivateLayerTools(bool activate);
    void TakeAppliedValues(const Decal& d);
    void MoveClicked(int step);
    struct UpdateRequest {
        Decal::Side side;
        bool onlyMainTexture, onlyCurrentLayer;
    };
    void CurrentLayerUpdate();
    void FullUpdate(Decal::Side side, bool onlyMainTexture);
    void Request(UpdateRequest r);
    void RunQueued();
    void TintToolButtons();
    void ShowHelper();
    void LeftEditMenu();
    void Gestures(Decal& d);

    struct Applied {
        float rotation = 0, perspective = 0;
        engine::Vec2 position{0.f}, scale{1.f};
        engine::Color color = engine::Color::White();
    } last_;
    vinyl::TwoFingerStart start_;
    std::deque<UpdateRequest> queued_; // updates waiting for the one composing
    bool wasEditing_ = false, wasInLayers_ = false;
    engine::Vec2 rightDragPivot_{0.f};
};
