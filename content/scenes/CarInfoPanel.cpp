/*
 * Builds the stat panel and gives its CarInfo component the labels and bars to show a car's
 * figures with. The parts start empty or at zero width; only the captions' places and the tracks'
 * size are fixed here. The bars take their full width from the component, so that width is set
 * before the rows are built.
 */
#include "content/scenes/CarInfoPanel.h"

#include "content/ui/UiKit.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/garage/CarInfo.h"

#include <string>

using namespace engine;
using namespace content::ui;

namespace content {
namespace {

// Row i fills slot i of four arrays in CarInfo, so i must stay within their size.
void StatBar(CarInfo& info, Object* panel, int i, float y) {
    Object* row = MakeRect("Stat" + std::to_string(i), panel, {0.5f, 1}, {0, y}, {220, 40});
    Object* name = MakeRect("Name", row, {0, 1}, {60, -9}, {120, 18});
    info.infoText[size_t(i)] = MakeLabel("Text", name, "", 15, TextAnchor::MiddleLeft, palette::textDim);
    Object* track = MakeRect("Track", row, {0, 0}, {110, 10}, {info.maxValueSize, 8});
    track->AddComponent<Image>()->color = palette::panelLight;
    // Anchor and pivot both sit at the left end, so a bar widened from 0 grows to the right along
    // the track.
    auto bar = [&](const char* n, Color c) {
        Object* o = MakeRect(n, track, {0, 0.5f}, {0, 0}, {0, 8});
        auto* rt = o->GetComponent<RectTransform>();
        rt->pivot = {0, 0.5f};
        o->AddComponent<Image>()->color = c;
        return rt;
    };
    info.infoValue[size_t(i)] = bar("Value", palette::accent);
    info.infoValueAdd[size_t(i)] = bar("Gain", Color(0.2f, 0.9f, 0.3f, 1));
    info.infoValueRemove[size_t(i)] = bar("Loss", Color(0.95f, 0.25f, 0.2f, 1));
}

} // namespace

CarInfo* MakeCarInfoPanel(Object* parent) {
    Object* panel = MakeRect("carInfo", parent, {1, 1}, {-135, -185}, {250, 200});
    AddPanel(panel);
    auto* info = panel->AddComponent<CarInfo>();
    // StatBar reads this as the track's width, so it has to be set before the loop.
    info->maxValueSize = 100;
    // Row centres come out at -28, -68 and -108, one row height apart.
    for (int i = 0; i < 3; ++i) StatBar(*info, panel, i, -28.f - 40.f * float(i));
    auto line = [&](const char* n, float y) {
        Object* o = MakeRect(n, panel, {0.5f, 0}, {0, y}, {220, 20});
        return MakeLabel("Text", o, "", 15, TextAnchor::MiddleLeft);
    };
    info->powerText = line("Power", 58);
    info->weightText = line("Weight", 36);
    info->driveText = line("Drive", 14);
    return info;
}

} // namespace content
