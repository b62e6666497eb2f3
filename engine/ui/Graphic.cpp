/*
 * Finds a graphic's rect transform and root canvas, and runs its transition tint: CrossFadeColor
 * records both ends of a fade and Update moves the tint between them.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const { return GetObject()->GetComponent<RectTransform>(); }

Canvas* Graphic::GetCanvas() const {
    auto* rt = GetRectTransform();
    return rt ? rt->RootCanvas() : nullptr;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool useAlpha) {
    Color to = target;
    if (!useAlpha) to.a = tint_.a;
    if (duration <= 0) {
        tint_ = fadeTo_ = to;
        fadeDuration_ = 0;
        return;
    }
    // Starting from the present tint lets a new fade replace a running one without a jump.
    fadeFrom_ = tint_;
    fadeTo_ = to;
    fadeTime_ = 0;
    fadeDuration_ = duration;
}

void Graphic::Update() {
    if (fadeDuration_ <= 0) return;
    fadeTime_ += Time::UnscaledDeltaTime();
    float t = fadeTime_ / fadeDuration_;
    tint_ = Lerp(fadeFrom_, fadeTo_, t);
    // A zero duration marks that no fade is running.
    if (t >= 1) fadeDuration_ = 0;
}

} // namespace engine
