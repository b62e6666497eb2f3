#pragma once
// The garage menus' option drum (vertical, despite its name): rows of text that scroll to the
// selected one, fading and shrinking away from the middle. A press in the upper half of the
// frame steps up, in the lower half down.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class RectTransform;
class Text;
class PointerEventData;
} // namespace engine

class HorizontalList : public engine::Component {
public:
    engine::UIEvent<std::int32_t> onChanged;
    engine::Ref<engine::RectTransform> root;
    std::vector<engine::Ref<engine::Text>> elements;
    std::int32_t length = 0;
    float padding = 40;
    float opacityKoef = 1;
    float sizeKoef = 0.4f;
    float speed = 8;
    float position = 0;

    std::int32_t selected() const { return selected_; }

    // Rows from a "~"-separated list.
    void Load(const std::string& listStr);
    // `len` numbered rows from "default~item": with the default, "default", "item 1", ...;
    // without, "item 1", "item 2", ...
    void LoadIndexed(const std::string& listStr, bool withDefault, std::int32_t len);
    // Clamped to the rows; lays them out at once and raises no event.
    void SetSelected(std::int32_t el);
    void Up();
    void Down();
    void Pressed(const engine::PointerEventData& e);
    void Activate(bool activate);

    void Update() override;

private:
    void Layout();
    std::int32_t selected_ = 0;
};
