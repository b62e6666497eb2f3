/*
 * Builds a sample panel from the default controls and places them by hand. Build creates the panel
 * first, hangs the widgets under it, and returns pointers to those a caller may want to change.
 * The rule, slider label, ring and unit text stay in the tree but are not returned.
 */
#include "engine/ui/WidgetGallery.h"

#include "engine/core/Object.h"
#include "engine/ui/BuiltinSprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {
// Using one point as anchors and pivot makes `pos` the offset between matching points of parent
// and widget: {1, 0.5} with {-36, -28} puts the right edge 36 inside the parent's. The object must
// have a RectTransform.
template <class T>
T* At(T* c, Vec2 anchor, Vec2 pos) {
    auto* rt = c->GetObject()->template GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
    return c;
}
} // namespace

WidgetGallery WidgetGallery::Build(Object* canvasObject, const Texts& t) {
    const UIStyle& st = UIStyle::Default();
    WidgetGallery g;
    g.panel = DefaultControls::CreatePanel(canvasObject, "Gallery", {560, 360});
    Object* p = g.panel->GetObject();

    g.title = At(DefaultControls::CreateText(p, "Title", t.title, {300, 50}, 36, TextAnchor::MiddleLeft), {0, 1}, {32, -22});
    g.title->fontStyle = Text::FontStyle::Bold;
    g.info = At(DefaultControls::CreateText(p, "Info", t.info, {320, 30}, 20, TextAnchor::MiddleLeft), {0, 1}, {34, -74});
    g.info->color = st.textDim;

    // A thin rule under the header.
    At(DefaultControls::CreateImage(p, "Rule", {496, 2}, Color(1, 1, 1, 0.08f)), {0.5f, 1}, {0, -114});

    g.toggle = At(DefaultControls::CreateToggle(p, "Toggle", t.toggle, true, {240, 40}), {0, 1}, {32, -136});
    At(DefaultControls::CreateText(p, "SliderLabel", t.slider, {240, 30}, 22, TextAnchor::MiddleLeft), {0, 1}, {32, -184});
    g.slider = At(DefaultControls::CreateSlider(p, "Slider", 0, 1, 0.7f, {260, 36}), {0, 1}, {28, -216});
    g.button = At(DefaultControls::CreateButton(p, "Button", t.button, {260, 64}), {0, 0}, {28, 28});

    // The gauge: a dim ring with the lit part drawn over it by a radial fill.
    Image* ring = At(DefaultControls::CreateImage(p, "GaugeRing", {190, 190}, st.panelRaised), {1, 0.5f}, {-36, -28});
    ring->sprite = BuiltinSprites::Ring(256, 26);
    // A child of the ring with its size and sprite, so the lit arc covers it exactly; created
    // before the texts, which therefore draw on top.
    g.gauge = DefaultControls::CreateImage(ring->GetObject(), "GaugeFill", {190, 190}, st.accent);
    g.gauge->sprite = ring->sprite;
    g.gauge->type = Image::Type::Filled;
    g.gauge->fillMethod = Image::FillMethod::Radial360;
    g.gauge->fillOrigin = int(Image::Origin360::Bottom);
    g.gauge->fillClockwise = true;
    // Arc and printed number are set separately; a caller who changes one must also set the other.
    g.gauge->fillAmount = 0.68f;
    g.gaugeValue = DefaultControls::CreateText(ring->GetObject(), "Value", "<b>136</b>", {150, 60}, 44);
    At(g.gaugeValue, {0.5f, 0.5f}, {0, 10});
    Text* unit = DefaultControls::CreateText(ring->GetObject(), "Unit", t.gauge + " km/h", {150, 30}, 18);
    unit->color = st.textDim;
    At(unit, {0.5f, 0.5f}, {0, -30});
    return g;
}

} // namespace engine
