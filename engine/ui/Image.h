#pragma once
// A sprite (or plain colour) drawn in its rect: stretched whole, nine-sliced (corners keep
// their size, for rounded panels), or partly filled — horizontally, vertically, or radially
// around its centre like a gauge, by fillAmount from fillOrigin, clockwise or not.
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
    // fillOrigin values per method.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.f;
    bool fillClockwise = true;
    int fillOrigin = 0;
    bool fillCenter = true;       // sliced: draw the middle
    bool preserveAspect = false;  // simple and filled: keep the sprite's shape inside the rect
    float pixelsPerUnitMultiplier = 1.f; // sliced: bigger values draw thinner borders

    // Size the rect to the sprite's pixels.
    void SetNativeSize();

    TextureAsset* MainTexture() const override;
    void PopulateMesh(UIMesh& mesh, const Rect& rect, float pixelsPerUnit) override;

private:
    Rect DrawRect(const Rect& rect) const;
    void AddSimple(UIMesh& mesh, const Rect& r, const Rect& uv, Color32 c) const;
    void AddSliced(UIMesh& mesh, const Rect& r, const Rect& uv, Color32 c) const;
    void AddLinearFill(UIMesh& mesh, const Rect& r, const Rect& uv, Color32 c) const;
    void AddRadialFill(UIMesh& mesh, const Rect& r, const Rect& uv, Color32 c) const;
};

} // namespace engine
