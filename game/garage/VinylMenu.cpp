/*
 * Runs the vinyl editor's menus: clicks and gestures change the car's layer list, and the car's
 * decal component is asked to compose the result. CarDecals::curLayer says which layer is edited,
 * and selectedDecalType which area the menus show. DecalsUpdate is the polled centre: it notices
 * menus opening and closing, sends waiting updates, then applies gestures and compares the edited
 * layer with last_. Handlers that alter only the compared values can therefore leave the redraw to
 * it, while the others must request one themselves.
 */
#include "game/garage/VinylMenu.h"

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarSaveNew.h"
#include "game/garage/CameraAnimation.h"
#include "game/garage/CarViewCamera.h"
#include "game/garage/ColorPick.h"
#include "game/garage/GarageMain.h"
#include "game/garage/PurchaseOffer.h"
#include "game/garage/RecentColors.h"
#include "game/records/RacerLevel.h"
#include "game/records/TuningRanges.h"
#include "game/shell/Dialogs.h"
#include "game/shell/Translate.h"

#include <algorithm>

using namespace engine;
using Side = Decal::Side;

namespace {
const Color kSelectedTool(0.75f, 0.75f, 0.75f, 1);
// Exact comparison, alpha included: DecalsUpdate takes the slightest difference as an edit.
bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
} // namespace

CarDecals* VinylMenu::Decals() const { return garage && garage->car ? garage->car->decals : nullptr; }

// Null also when curLayer equals the list's size, which is how LayerAddNew marks a layer that has
// no picture yet. The list owns the layer, so the pointer must not be kept past its removal.
Decal* VinylMenu::Edited() const {
    CarDecals* d = Decals();
    if (!d || d->curLayer < 0 || d->curLayer >= static_cast<int>(d->decalsList.size())) return nullptr;
    return d->decalsList[static_cast<std::size_t>(d->curLayer)].get();
}

void VinylMenu::InitDecals() {
    if (garage) garage->proportionalScaling = true;
    selectedTool = LayerTool::Rotation;
    TintToolButtons();
    if (recentColors) recentColors->Activate(false);
    // A new layer starts white until a colour is picked.
    if (decalsColorPick) decalsColorPick->SetColor(Color::White());
}

// Seeds the recent colours with those already on the car, in layer order.
void VinylMenu::StartDecals() {
    CarDecals* d = Decals();
    if (!d || !recentColors) return;
    for (const auto& layer : d->decalsList) recentColors->AddColor(layer->color);
}

void VinylMenu::TintToolButtons() {
    // The order must follow LayerTool's values, since the index is compared with the selected
    // tool.
    Image* images[] = {rotationToolImage.Get(), scaleToolImage.Get(), perspectiveToolImage.Get()};
    for (int i = 0; i < 3; ++i)
        if (images[i]) images[i]->color = i == static_cast<int>(selectedTool) ? kSelectedTool : Color::White();
}

void VinylMenu::SideClicked(Side side) {
    CarDecals* d = Decals();
    if (!d) return;
    // Set before the buttons are built, because LoadLayersButtons filters the list by it.
    d->selectedDecalType = side;
    if (garage) garage->decalsSide = static_cast<int>(side);
    LoadLayersButtons();
    if (garage && garage->viewCam) garage->viewCam->AnimateCamera(CameraAnimation::VinylSide(static_cast<int>(side)));
}

// Buttons are numbered by k, the place among the area's layers, not by list index. With areas
// left, right, left and the left one shown, k = 1 stands for index 2. These places go stale when
// the list changes, so the buttons must be built again then.
void VinylMenu::LoadLayersButtons() {
    for (auto& b : layers)
        if (b) Object::Destroy(b.Get());
    layers.clear();
    CarDecals* d = Decals();
    if (!d || !layersRoot || !newLayerObj) return;
    int k = 0;
    for (std::size_t i = 0; i < d->decalsList.size(); ++i) {
        const Decal& layer = *d->decalsList[i];
        if (layer.side != d->selectedDecalType) continue;
        Button* b = newLayerObj(layersRoot.Get(), "layer_" + std::to_string(i), k, layer);
        b->onClick.AddListener([this, k] { LayerButtonClicked(k); });
        layers.push_back(b->GetObject());
        ++k;
    }
}

// Records what the layer looks like now as already shown. Done when another layer is opened or
// created, so that DecalsUpdate does not mistake the switch for an edit.
void VinylMenu::TakeAppliedValues(const Decal& d) {
    last_ = {d.rotation, d.perspective, d.position, d.scale, d.color};
}

void VinylMenu::LayerButtonClicked(int k) {
    CarDecals* d = Decals();
    if (!d) return;
    for (std::size_t i = 0; i < d->decalsList.size(); ++i) {
        // k drops only for layers of the shown area, because the first test cuts the second off.
        // For k = 1 and areas left, right, left, index 0 lowers k to 0, index 1 leaves it alone
        // and index 2 is chosen.
        if (d->decalsList[i]->side != d->selectedDecalType || k-- != 0) continue;
        d->curLayer = static_cast<int>(i);
        const Decal& layer = *d->decalsList[i];
        TakeAppliedValues(layer);
        // The picker must take over the layer's colour, as DecalsUpdate paints the edited layer
        // with whatever the picker holds.
        if (decalsColorPick) decalsColorPick->SetColor(layer.color);
        // Makes a picture chosen from a pack replace this layer's picture instead of adding a
        // layer.
        newLayerAdded = true;
        // Pressing a layer opens it in the edit menu.
        if (garage) {
            garage->ActivateDecalsLayersMenu(false);
            garage->purchase.Hide();
            garage->ActivateDecalsEditMenu(true);
        }
        FullUpdate(d->selectedDecalType, false);
        ActivateLayerTools(true);
        return;
    }
}

// Besides showing the tools this switches editing itself: DecalsUpdate handles gestures and value
// changes only while layerToolsObj is active.
void VinylMenu::ActivateLayerTools(bool a) {
    if (decalsColorPick) decalsColorPick->Activate(a);
    if (layerToolsObj) layerToolsObj->SetActive(a);
    if (recentColors) {
        recentColors->Activate(a);
        // A recent colour goes only to the picker; DecalsUpdate then finds the difference and
        // applies it to the layer.
        recentColors->onRecentColorSelected = a ? std::function<void(const Color&)>([this](const Color& c) {
            if (decalsColorPick) decalsColorPick->SetColor(c);
        }) : nullptr;
    }
    if (a) ShowHelper();
}

void VinylMenu::ShowHelper() {
    if (Decal* d = Edited()) decalHelper.SetText(*d);
    // The order here fixes which text shows which value, and helperTexts must have no more entries
    // than this array.
    const std::string* values[] = {&decalHelper.positionX, &decalHelper.positionY, &decalHelper.rotation,
                                   &decalHelper.perspective, &decalHelper.scaleX, &decalHelper.scaleY};
    for (std::size_t i = 0; i < helperTexts.size(); ++i)
        if (helperTexts[i]) helperTexts[i]->text = *values[i];
}

// Editing works on the 512-pixel textures: a change of the edited layer only sets the edit
// shader's values, and a full update spreads its composing over the next frames.
void VinylMenu::CurrentLayerUpdate() {
    if (CarDecals* d = Decals()) Request({d->selectedDecalType, false, true});
}

void VinylMenu::FullUpdate(Side side, bool onlyMainTexture) { Request({side, onlyMainTexture, false}); }

// The decal component refuses an update while another composes; the menu's updates wait
// for it instead, in order, so none is lost (a layer's new place, the layers below it).
void VinylMenu::Request(UpdateRequest r) {
    CarDecals* d = Decals();
    if (!d) return;
    // An empty queue is required as well as an idle component; otherwise a new request would
    // overtake those already waiting.
    if (queued_.empty() && !d->updatingDecals) {
        d->UpdateDecals(r.side, true, r.onlyMainTexture, r.onlyCurrentLayer);
        return;
    }
    // One waiting current-layer update shows the latest values.
    if (r.onlyCurrentLayer && !queued_.empty() && queued_.back().onlyCurrentLayer) return;
    queued_.push_back(r);
}

void VinylMenu::RunQueued() {
    CarDecals* d = Decals();
    // The busy flag is read again after each call, so an update that starts composing holds the
    // rest back until a later call.
    while (d && !queued_.empty() && !d->updatingDecals) {
        UpdateRequest r = queued_.front();
        queued_.pop_front();
        d->UpdateDecals(r.side, true, r.onlyMainTexture, r.onlyCurrentLayer);
    }
}

void VinylMenu::LayerAddNew() {
    CarDecals* d = Decals();
    if (!d || !garage) return;
    garage->ActivateDecalsLayersMenu(false);
    garage->purchase.Hide();
    garage->ActivateDecalsEditMenu(true);
    newLayerAdded = false;
    // One past the end, so Edited finds nothing until DecalsListClicked appends the layer. Leaving
    // without a pick thus adds nothing to the list.
    d->curLayer = static_cast<int>(d->decalsList.size());
    FullUpdate(d->selectedDecalType, false);
}

// Opens one pack's grid in place of the previous one; a negative curDecalList means none was
// opened. Hiding the tools also stops gestures from moving the layer while a picture is being
// chosen. The pack must be a valid index into decalsLists.
void VinylMenu::DecalsButtonClicked(int pack) {
    ActivateLayerTools(false);
    if (curDecalList >= 0 && decalsLists[static_cast<std::size_t>(curDecalList)])
        decalsLists[static_cast<std::size_t>(curDecalList)]->SetActive(false);
    curDecalList = pack;
    if (decalsLists[static_cast<std::size_t>(pack)]) decalsLists[static_cast<std::size_t>(pack)]->SetActive(true);
}

void VinylMenu::DecalsListClicked(int pack, const PointerEventData& e) {
    CarDecals* d = Decals();
    Object* grid = decalsLists[static_cast<std::size_t>(pack)].Get();
    RectTransform* rt = grid ? grid->GetComponent<RectTransform>() : nullptr;
    if (!d || !rt || !garage) return;
    // A locked pack can be opened and looked at; only picking from it is refused, before the layer
    // list is touched.
    if (!vinyl::PackUnlocked(pack, garage->lvl)) {
        if (garage->dialogs)
            garage->dialogs->ShowMessage(GaragePurchase::WithValue(Translate::Get("needLevel"),
                                                                   RacerLevel::decalsLists[static_cast<std::size_t>(pack)]),
                                         nullptr);
        return;
    }
    Vec2 local;
    if (!rt->ScreenPointToLocalPoint(e.position, local)) return;
    Vec2 size = rt->Size();
    // Moves the origin from the pivot to the bottom-left corner, which PictureAt expects. With a
    // centred pivot and a 400 by 160 grid, (-200, -80) becomes (0, 0).
    Vec2 fromCorner = local + rt->pivot * size;
    // Only the first pick after LayerAddNew appends a layer; later picks change the picture of the
    // same one.
    if (!newLayerAdded) {
        newLayerAdded = true;
        Color tint = decalsColorPick ? decalsColorPick->GetColor() : Color::White();
        d->decalsList.push_back(vinyl::NewLayer(d->selectedDecalType, tint));
        d->curLayer = static_cast<int>(d->decalsList.size()) - 1;
        TakeAppliedValues(*d->decalsList.back());
    }
    // The result is used unchecked, which relies on newLayerAdded being true only while curLayer
    // names a listed layer.
    Decal* layer = Edited();
    layer->changed = true;
    grid->SetActive(false);
    std::string n = std::to_string(vinyl::PictureAt(pack, fromCorner, size));
    layer->imageName = n;
    layer->decalImage = Resources::Load<Texture>("Vinyls/" + n);
    layer->isInit = false;
    ActivateLayerTools(true);
    CurrentLayerUpdate();
}

// The first press on another tool only selects it; a press on the selected one resets that tool's
// value on the edited layer.
void VinylMenu::ToolClicked(LayerTool tool) {
    if (tool != selectedTool) {
        selectedTool = tool;
        TintToolButtons();
        return;
    }
    if (Decal* d = Edited()) vinyl::ResetTool(*d, tool); // DecalsUpdate applies it
}

void VinylMenu::LayerFlipClicked() {
    Decal* d = Edited();
    if (!d) return;
    d->flip = !d->flip;
    d->changed = true;
    // The flip is not among the values DecalsUpdate compares, so the redraw has to be requested
    // here.
    CurrentLayerUpdate();
}

// The twin goes to the end of the list and curLayer stays, so the original remains the edited
// layer.
void VinylMenu::LayerMirrorClicked() {
    Decal* d = Edited();
    if (!d) return;
    auto m = vinyl::Mirrored(*d);
    // Read before the move below, which leaves m empty.
    Side side = m->side;
    Decals()->decalsList.push_back(std::move(m));
    // From a car side the twin lands on the opposite side, which gets a main-texture update only.
    // On the hood and bumpers it joins the original's own area, which gets the full one.
    bool sides = side == Side::LeftSide || side == Side::RightSide;
    FullUpdate(side, sides);
}

// Unlike mirroring, copying makes the new layer the edited one. It has the same values as the
// original, so last_ still fits it.
void VinylMenu::LayerCopyClicked() {
    Decal* d = Edited();
    if (!d) return;
    auto copy = std::make_shared<Decal>(*d);
    copy->changed = true;
    copy->isInit = false;
    // The copy must not go on using the original's decal object.
    copy->decal.reset();
    CarDecals* decals = Decals();
    decals->decalsList.push_back(std::move(copy));
    decals->curLayer = static_cast<int>(decals->decalsList.size()) - 1;
    FullUpdate(decals->selectedDecalType, false);
}

void VinylMenu::MoveClicked(int step) {
    CarDecals* d = Decals();
    // A layer from Edited also proves that d is not null, so d needs no test of its own.
    if (!Edited()) return;
    int moved = vinyl::MoveLayer(d->decalsList, d->curLayer, step);
    // An unchanged index means the layer is already at the end of its area, and there is nothing
    // to compose.
    if (moved == d->curLayer) return;
    d->curLayer = moved;
    FullUpdate(d->selectedDecalType, false);
}

void VinylMenu::LayerRemoveClicked() {
    CarDecals* d = Decals();
    if (!Edited()) return;
    d->decalsList.erase(d->decalsList.begin() + d->curLayer);
    // Cleared before going back, so LeftEditMenu does not add the removed layer's colour to the
    // recent ones. That method also rebuilds the buttons, the price and the texture, which is why
    // none of it is requested here.
    newLayerAdded = false;
    if (garage) garage->Back();
}

void VinylMenu::RemoveAllDecals() {
    if (!garage || !garage->dialogs) return;
    garage->dialogs->ShowYesNo(Translate::Get("removeAllDecals"), [this] {
        // Looked up again because this runs only once the player has answered, when the car may no
        // longer be the same.
        CarDecals* d = Decals();
        if (!d) return;
        bool removed = false;
        // Runs backwards so that an erase shifts only layers already visited.
        for (int i = static_cast<int>(d->decalsList.size()) - 1; i >= 0; --i) {
            if (d->decalsList[static_cast<std::size_t>(i)]->side != d->selectedDecalType) continue;
            d->decalsList.erase(d->decalsList.begin() + i);
            removed = true;
        }
        if (!removed) return;
        FullUpdate(d->selectedDecalType, true);
        LoadLayersButtons();
        DecalsSetPurchase();
    }, nullptr);
}

// Builds the offer from the layers as they are now, so it has to be called again after the list or
// a changed flag alters. The callbacks hold this menu's pointer, which must stay valid as long as
// the offer can be used.
void VinylMenu::DecalsSetPurchase() {
    CarDecals* d = Decals();
    if (!d || !garage) return;
    PurchaseOffer offer;
    offer.price = vinyl::DecalsPrice(d->decalsList);
    offer.dialogKey = "buyVinyl";
    offer.sound = garage->buySound.Get();
    offer.store = [this] {
        if (garage->car && garage->car->save) garage->car->save->SaveDecals();
    };
    offer.then = [this] {
        // Prices the layers afresh after the purchase, from their changed flags at that moment.
        DecalsSetPurchase();
        if (garage->dialogs) garage->dialogs->ShowMessage(Translate::Get("vinylsPurchased"), nullptr);
    };
    garage->purchase.Show(offer, true);
}

void VinylMenu::LeftEditMenu() {
    if (curDecalList >= 0 && decalsLists[static_cast<std::size_t>(curDecalList)])
        decalsLists[static_cast<std::size_t>(curDecalList)]->SetActive(false);
    // last_ holds the edited layer's latest applied colour. Without a layer, as when the player
    // leaves before picking a picture, it would be an older one, hence the test.
    if (newLayerAdded && recentColors) recentColors->AddColor(last_.color);
    ActivateLayerTools(false);
    LoadLayersButtons();
    DecalsSetPurchase();
    if (CarDecals* d = Decals()) FullUpdate(d->selectedDecalType, true);
}

// Order matters here: menu changes come first, since leaving the edit menu hides the tools and so
// ends editing in this same call. Waiting updates are sent next, and input is read last.
void VinylMenu::DecalsUpdate() {
    if (!garage) return;
    // The garage's Back leaves the edit menu; what leaving it needs happens here.
    if (wasEditing_ && !garage->inDecalsEdit) LeftEditMenu();
    // Opening the layers menu from the main menu builds the area's buttons and its offer.
    if (!wasInLayers_ && !wasEditing_ && garage->inDecalsLayers) {
        LoadLayersButtons();
        DecalsSetPurchase();
    }
    const bool inMenus = garage->inDecalsLayers || garage->inDecalsEdit;
    // Leaving the menus composed every area again from the record: nothing is left to update.
    if (wasInLayers_ && !inMenus) queued_.clear();
    // Kept for the next call, which detects opening and leaving by comparison. wasInLayers_ is
    // true in either menu, so going from one to the other does not count as leaving both.
    wasEditing_ = garage->inDecalsEdit;
    wasInLayers_ = inMenus;
    // Comes before the dialog test, so waiting updates still go out while a dialog is showing.
    RunQueued();
    bool dialog = garage->dialogs && garage->dialogs->showing;
    Decal* d = Edited();
    if (dialog || !d || !layerToolsObj || !layerToolsObj->ActiveSelf()) {
        // Drops a gesture in progress, so it does not resume by itself once the dialog closes.
        decalIsEdit = false;
        return;
    }
    // Gestures go first so their result joins tool resets and picker changes in the one comparison
    // below, giving at most one request per call.
    Gestures(*d);
    Color c = decalsColorPick ? decalsColorPick->GetColor() : d->color;
    if (d->rotation != last_.rotation || d->perspective != last_.perspective || d->position != last_.position ||
        d->scale != last_.scale || !Same(c, last_.color)) {
        d->color = c;
        TakeAppliedValues(*d);
        d->changed = true;
        ShowHelper();
        CurrentLayerUpdate();
    }
}

// Only writes values into the layer; the caller detects the difference and requests the redraw.
// start_ holds the reference for turning and stretching, and decalIsEdit tells whether the current
// gesture may edit.
void VinylMenu::Gestures(Decal& d) {
    auto* events = EventSystem::Current();
    auto overUI = [events](Vec2 p) { return events && events->IsPointerOverUI(p); };
    const float h = static_cast<float>(Screen::Height());
    const bool lockX = garage->lockPositionX, lockY = garage->lockPositionY;
    // The wheel scales on a desktop.
    float wheel = Input::GetAxisRaw("Mouse ScrollWheel");
    if (wheel != 0.f && !overUI(Input::MousePosition())) {
        const auto& r = TuningRanges::decalScale;
        // Works whichever tool is selected, multiplying both axes: a wheel value of 1 takes a
        // scale of 1.5 to 1.65, within the range.
        float f = 1.f + 0.1f * wheel;
        d.scale = {std::clamp(d.scale.x * f, r.min, r.max), std::clamp(d.scale.y * f, r.min, r.max)};
    }
    // Right-drag acts as two fingers turning or stretching about where it was pressed.
    if (Input::GetMouseButtonDown(1) && !overUI(Input::MousePosition())) {
        rightDragPivot_ = Input::MousePosition();
        start_ = {rightDragPivot_ - Vec2(100.f, 0.f), rightDragPivot_, d.rotation, d.perspective, d.scale};
        decalIsEdit = true;
    }
    if (Input::GetMouseButton(1)) {
        if (decalIsEdit)
            vinyl::ApplyTwoFinger(d, selectedTool, start_, start_.touch1, Input::MousePosition(), garage->proportionalScaling);
        // Touches are ignored for as long as the right button is held.
        return;
    }
    int n = Input::TouchCount();
    if (n == 1) {
        Touch t = Input::GetTouch(0);
        // Decided once, when the finger lands: a touch that began on the interface does not move
        // the layer even if it slides off.
        if (t.phase == TouchPhase::Began) decalIsEdit = !overUI(t.position);
        else if (t.phase == TouchPhase::Moved && decalIsEdit) {
            float k = vinyl::PositionChangeKoef(glm::length(t.deltaPosition), t.deltaTime, h);
            vinyl::Drag(d, t.deltaPosition, k, lockX, lockY);
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) decalIsEdit = false;
    } else if (n >= 2) {
        Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        auto ended = [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; };
        // A finger landing restarts the reference from the layer's current values, so the layer
        // does not jump when the second one joins a drag.
        if (a.phase == TouchPhase::Began || b.phase == TouchPhase::Began) {
            start_ = {a.position, b.position, d.rotation, d.perspective, d.scale};
            decalIsEdit = true;
        }
        if (ended(a) && ended(b)) {
            decalIsEdit = false;
            return;
        }
        // With one finger lifted nothing is applied in this call. decalIsEdit stays true, so the
        // remaining finger goes on dragging through the one-touch branch.
        if (ended(a) || ended(b)) {
            start_.touch1 = ended(a) ? b.position : a.position;
            return;
        }
        if (!decalIsEdit) return;
        // The average movement moves the layer, so a pinch with fingers going (10, 0) and (-10, 0)
        // gives zero and leaves it in place.
        Vec2 mean = (a.deltaPosition + b.deltaPosition) * 0.5f;
        vinyl::Drag(d, mean, vinyl::PositionChangeKoef(glm::length(mean), a.deltaTime, h), lockX, lockY);
        // Dragging adds up from call to call, while this part is computed from start_; the two
        // touch different fields and so do not disturb each other.
        vinyl::ApplyTwoFinger(d, selectedTool, start_, a.position, b.position, garage->proportionalScaling);
    } else {
        // With no touch down this also ends a right-drag once its button is released.
        decalIsEdit = false;
    }
}
