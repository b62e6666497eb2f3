/*
 * Fills a fixed set of text rows and animates them around the selected one. Up and Down change the
 * selection at once and raise onChanged, while Update moves position after it and Layout redraws
 * from position. Loading and Activate clear the listeners, so callers add theirs afterwards.
 */
#include "game/garage/HorizontalList.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Returns at least one part, even for an empty string, so LoadIndexed can read parts[0] unchecked.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = s.find('~', from);
        parts.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}
} // namespace

void HorizontalList::Load(const std::string& listStr) {
    onChanged.RemoveAllListeners();
    std::vector<std::string> parts = Split(listStr);
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i]) elements[i]->text = i < parts.size() ? parts[i] : std::string();
    length = std::int32_t(parts.size());
    SetSelected(0);
}

void HorizontalList::LoadIndexed(const std::string& listStr, bool withDefault, std::int32_t len) {
    onChanged.RemoveAllListeners();
    length = len;
    std::vector<std::string> parts = Split(listStr);
    const std::string def = parts[0];
    const std::string item = parts.size() > 1 ? parts[1] : std::string();
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i]) continue;
        std::int32_t n = std::int32_t(i);
        std::string row;
        // From "Stock~Rim" and a length of 3 come "Stock", "Rim 1", "Rim 2" with the default, and
        // "Rim 1" to "Rim 3" without.
        if (n < len) row = withDefault && n == 0 ? def : item + " " + std::to_string(withDefault ? n : n + 1);
        elements[i]->text = row;
    }
    SetSelected(0);
}

void HorizontalList::SetSelected(std::int32_t el) {
    std::int32_t rows = std::int32_t(elements.size());
    selected_ = std::clamp(el, 0, std::max(rows - 1, 0));
    position = float(selected_);
    Layout();
}

void HorizontalList::Up() {
    // At either end a press changes nothing and raises no event.
    if (selected_ <= 0) return;
    --selected_;
    onChanged.Invoke(selected_);
}

void HorizontalList::Down() {
    if (selected_ >= length - 1) return;
    ++selected_;
    onChanged.Invoke(selected_);
}

void HorizontalList::Pressed(const PointerEventData& e) {
    if (!root) return;
    Vec2 local;
    if (!root->ScreenPointToLocalPoint(e.position, local)) return;
    Rect r = root->GetRect();
    // r.y is the rect's lower edge, so this is the height above it; a press exactly in the middle
    // steps down.
    if (local.y - r.y > r.height * 0.5f)
        Up();
    else
        Down();
}

void HorizontalList::Activate(bool activate) {
    onChanged.RemoveAllListeners();
    if (root) root->GetObject()->SetActive(activate);
}

void HorizontalList::Update() {
    // Speed is in rows per second: at 8, one row takes an eighth of a second.
    position = MoveTowards(position, float(selected_), speed * Time::DeltaTime());
    Layout();
}

void HorizontalList::Layout() {
    float half = root ? root->GetRect().height * opacityKoef * 0.5f : 0.f;
    for (size_t i = 0; i < elements.size(); ++i) {
        Text* row = elements[i].Get();
        if (!row) continue;
        float offset = padding * (position - float(i));
        auto* rt = row->GetRectTransform();
        rt->anchoredPosition.y = offset;
        // With a half height of 100 and padding 40, the row next to the middle gets opacity 0.6
        // and, at sizeKoef 0.4, scale 0.84. Without a root or height every row is transparent.
        float opacity = half > 0.f ? (half - std::min(half, std::fabs(offset))) / half : 0.f;
        row->color = Color(1, 1, 1, opacity);
        float scale = 1.f - (1.f - opacity) * sizeKoef;
        rt->SetLocalScale({scale, scale, scale});
    }
}
