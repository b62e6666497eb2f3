#pragma once
// Builds the game's interface pieces with one look: dark rounded panels, orange accent
// buttons, white text in the CJK font. Sizes and positions are canvas units (800 wide).
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextLayout.h"

#include <memory>
#include <string>

namespace engine {
class Object;
class RectTransform;
class Canvas;
class Image;
class Text;
class Button;
class Toggle;
class Slider;
class Sprite;
} // namespace engine

namespace content::ui {

namespace palette {
constexpr engine::Color panel{0.08f, 0.10f, 0.14f, 0.92f};
constexpr engine::Color panelSolid{0.09f, 0.11f, 0.15f, 1.f}; // modal boxes: nothing shows through
constexpr engine::Color panelLight{0.16f, 0.19f, 0.25f, 1.f};
constexpr engine::Color accent{0.98f, 0.55f, 0.12f, 1.f};
constexpr engine::Color accentDark{0.75f, 0.36f, 0.05f, 1.f};
constexpr engine::Color text{0.96f, 0.97f, 1.f, 1.f};
constexpr engine::Color textDim{0.66f, 0.71f, 0.80f, 1.f};
constexpr engine::Color backdrop{0.f, 0.f, 0.f, 0.55f};
} // namespace palette

// The engine's built-in shapes in the sizes this look uses (white; tint with the image colour):
// a nine-sliced rounded rectangle, a disc for knobs, a ring for the spinner.
std::shared_ptr<engine::Sprite> RoundedSprite();
std::shared_ptr<engine::Sprite> DiscSprite();
std::shared_ptr<engine::Sprite> RingSprite();

engine::Object* MakeCanvas(const std::string& name, engine::Object* parent, int sortOrder);
// A child with a rect transform anchored at `anchor` (0..1 of the parent), placed at `pos`
// (from the anchor), of `size`.
engine::Object* MakeRect(const std::string& name, engine::Object* parent, engine::Vec2 anchor, engine::Vec2 pos,
                         engine::Vec2 size);
// Fills the whole parent.
engine::Object* MakeStretched(const std::string& name, engine::Object* parent);
engine::Image* AddPanel(engine::Object* o, engine::Color color = palette::panel);
engine::Text* MakeLabel(const std::string& name, engine::Object* parent, const std::string& text, int fontSize,
                        engine::TextAnchor align = engine::TextAnchor::MiddleCenter,
                        engine::Color color = palette::text);
engine::Button* MakeButton(const std::string& name, engine::Object* parent, engine::Vec2 anchor, engine::Vec2 pos,
                           engine::Vec2 size, const std::string& label, bool accent = true);
engine::Toggle* MakeToggle(const std::string& name, engine::Object* parent, engine::Vec2 anchor, engine::Vec2 pos,
                           const std::string& label, bool on);
// A light chip with dark text, for choices whose chosen one is marked by tinting its image.
engine::Button* MakeChip(const std::string& name, engine::Object* parent, engine::Vec2 anchor, engine::Vec2 pos,
                         engine::Vec2 size, const std::string& label);
// A full-screen shade that dims and blocks what lies below, holding an opaque panel of `size`
// in the middle with an accent strip along its top. Returns the panel; the shade is its parent.
engine::Object* MakeModalPanel(const std::string& name, engine::Object* parent, engine::Vec2 size);
engine::Slider* MakeSlider(const std::string& name, engine::Object* parent, engine::Vec2 anchor, engine::Vec2 pos,
                           float width, const std::string& label, float min, float max, bool wholeNumbers);

} // namespace content::ui
