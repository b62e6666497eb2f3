/*
 * Assembles interface widgets from plain objects, rect transforms and components, so that screens
 * share one look. The larger builders rest on the small ones: a rect is made first, a rounded
 * panel or image gives it a body, a label fills it, and the control component is added and pointed
 * at the graphic it should tint. Builders return the component a caller will want to keep, or the
 * object where there is none. They set no behaviour beyond a button's click sound, so callers add
 * their own listeners and values.
 */
#include "content/ui/UiKit.h"

#include "content/sounds/Sounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/BuiltinSprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

using namespace engine;

namespace content::ui {
// The corner radius is fixed here. Small pieces such as the check box and the slider track raise
// pixelsPerUnitMultiplier to get tighter corners from the same sprite.
std::shared_ptr<Sprite> RoundedSprite() { return BuiltinSprites::RoundedRect(18); }
std::shared_ptr<Sprite> DiscSprite() { return BuiltinSprites::Circle(64); }
std::shared_ptr<Sprite> RingSprite() { return BuiltinSprites::Ring(128, 18); }

Object* MakeCanvas(const std::string& name, Object* parent, int sortOrder) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>();
    o->AddComponent<Canvas>()->sortOrder = sortOrder;
    return o;
}

// Both anchors are the same point, so sizeDelta is the size itself and does not depend on the
// parent. With the pivot in the middle, pos places the centre: anchor {0.5, 1} with pos {0, -32}
// puts it 32 units below the middle of the top edge.
Object* MakeRect(const std::string& name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    Object* o = Object::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}

Object* MakeStretched(const std::string& name, Object* parent) {
    Object* o = Object::Create(name, parent);
    o->AddComponent<RectTransform>()->Stretch();
    return o;
}

Image* AddPanel(Object* o, Color color) {
    auto* img = o->AddComponent<Image>();
    img->sprite = RoundedSprite();
    // Slicing stretches only the middle of the sprite, so the corners keep their shape at any
    // panel size.
    img->type = Image::Type::Sliced;
    img->color = color;
    return img;
}

// The label covers its parent, so the alignment works within the parent's box. It takes no
// touches, which lets a press on the words reach the button beneath.
Text* MakeLabel(const std::string& name, Object* parent, const std::string& text, int fontSize, TextAnchor align,
                Color color) {
    Object* o = MakeStretched(name, parent);
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(const std::string& name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& label,
                   bool accent) {
    Object* o = MakeRect(name, parent, anchor, pos, size);
    Image* bg = AddPanel(o, accent ? palette::accent : palette::panelLight);
    auto* b = o->AddComponent<Button>();
    b->targetGraphic = bg;
    // The font follows the height up to a limit: a 46 unit button gives 20.7, cut to 20, while a
    // 56 unit one would give 25.2 and is held at 24.
    MakeLabel("Text", o, label, int(std::min(size.y * 0.45f, 24.f)));
    // Every press clicks; the sound switch mutes it with the rest of the scene's sources.
    auto* click = o->AddComponent<AudioSource>();
    click->clip = sounds::Click();
    // This listener is added before any the caller adds. The clip is read from the source at press
    // time, so replacing it there changes the sound.
    b->onClick.AddListener([source = Ref<AudioSource>(click)] {
        if (source) source->PlayOneShot(source->clip, 0.6f);
    });
    return b;
}

Toggle* MakeToggle(const std::string& name, Object* parent, Vec2 anchor, Vec2 pos, const std::string& label, bool on) {
    Object* o = MakeRect(name, parent, anchor, pos, {300, 40});
    // The box spans 3 to 37 units from the left edge and the label begins at 170 - 125 = 45, so
    // the two do not touch.
    Object* box = MakeRect("Background", o, {0, 0.5f}, {20, 0}, {34, 34});
    Image* bg = AddPanel(box, palette::panelLight);
    bg->pixelsPerUnitMultiplier = 2.5f; // a rounded square, not a disc
    Object* check = MakeRect("Checkmark", box, {0.5f, 0.5f}, {0, 0}, {22, 22});
    auto* mark = check->AddComponent<Image>();
    mark->sprite = RoundedSprite();
    mark->type = Image::Type::Sliced;
    mark->pixelsPerUnitMultiplier = 3.f;
    mark->color = palette::accent;
    Object* text = MakeRect("Label", o, {0, 0.5f}, {170, 0}, {250, 40});
    auto* t = text->AddComponent<Text>();
    t->text = label;
    t->fontSize = 18;
    t->alignment = TextAnchor::MiddleLeft;
    t->color = palette::text;
    t->raycastTarget = false;
    auto* tg = o->AddComponent<Toggle>();
    tg->targetGraphic = bg;
    tg->graphic = mark;
    // Set last, once the check mark is attached, and without notifying, so building a toggle does
    // not count as the player changing it.
    tg->SetIsOnWithoutNotify(on);
    return tg;
}

// Differs from a button in having no click sound and a white background, which takes on a tint
// unchanged.
Button* MakeChip(const std::string& name, Object* parent, Vec2 anchor, Vec2 pos, Vec2 size, const std::string& label) {
    Object* o = MakeRect(name, parent, anchor, pos, size);
    Image* bg = AddPanel(o, Color::White());
    auto* b = o->AddComponent<Button>();
    b->targetGraphic = bg;
    MakeLabel("Text", o, label, int(std::min(size.y * 0.45f, 20.f)), TextAnchor::MiddleCenter, palette::panelSolid);
    return b;
}

Object* MakeModalPanel(const std::string& name, Object* parent, Vec2 size) {
    Object* shade = MakeStretched(name, parent);
    shade->AddComponent<Image>()->color = palette::backdrop; // also takes the touches
    Object* panel = MakeRect("Panel", shade, {0.5f, 0.5f}, {0, 0}, size);
    AddPanel(panel, palette::panelSolid);
    // The strip is 80 units narrower than the panel, 40 on each side, so the panel must be wider
    // than 80.
    Object* strip = MakeRect("Accent", panel, {0.5f, 1}, {0, -9}, {size.x - 80, 3});
    auto* line = strip->AddComponent<Image>();
    line->color = palette::accent;
    line->raycastTarget = false;
    return panel;
}

Slider* MakeSlider(const std::string& name, Object* parent, Vec2 anchor, Vec2 pos, float width, const std::string& label,
                   float min, float max, bool wholeNumbers) {
    // Of the 56 units of height the label takes the top and the track the bottom, its centre 16
    // units above the lower edge.
    Object* o = MakeRect(name, parent, anchor, pos, {width, 56});
    Object* text = MakeRect("Label", o, {0, 1}, {width * 0.5f, -10}, {width, 22});
    auto* t = text->AddComponent<Text>();
    t->text = label;
    t->fontSize = 16;
    t->alignment = TextAnchor::MiddleLeft;
    t->color = palette::textDim;
    t->raycastTarget = false;
    Object* track = MakeRect("Background", o, {0.5f, 0}, {0, 16}, {width, 10});
    Image* trackImg = AddPanel(track, palette::panelLight);
    trackImg->pixelsPerUnitMultiplier = 4.f;
    // The fill and the handle each sit in an area as large as the track, so the slider can express
    // its value as a fraction of that area.
    Object* fillArea = MakeStretched("Fill Area", track);
    Object* fill = MakeStretched("Fill", fillArea);
    Image* fillImg = AddPanel(fill, palette::accent);
    fillImg->pixelsPerUnitMultiplier = 4.f;
    Object* handleArea = MakeStretched("Handle Slide Area", track);
    Object* handle = MakeRect("Handle", handleArea, {0, 0.5f}, {0, 0}, {26, 26});
    auto* knob = handle->AddComponent<Image>();
    knob->sprite = DiscSprite();
    knob->color = palette::text;
    auto* s = o->AddComponent<Slider>();
    s->fillRect = fill->GetComponent<RectTransform>();
    s->handleRect = handle->GetComponent<RectTransform>();
    s->targetGraphic = knob;
    // Only the range is set here; the starting value is left to the caller.
    s->minValue = min;
    s->maxValue = max;
    s->wholeNumbers = wholeNumbers;
    return s;
}

} // namespace content::ui
