/*
 * Builds sprites from a texture and converts their pixel rectangle to texture coordinates, with
 * fallbacks for a missing or empty texture.
 */
#include "engine/ui/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit,
                                       Vec4 border) {
    auto s = std::make_shared<Sprite>();
    // Read before the move below, which leaves the parameter null.
    if (texture) s->name = texture->name;
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.f;
    s->border = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture) {
    Rect r(0, 0, texture ? float(texture->Width()) : 0.f, texture ? float(texture->Height()) : 0.f);
    return Create(std::move(texture), r, Vec2(0.5f));
}

Rect Sprite::UVRect() const {
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return {0, 0, 1, 1};
    float w = float(texture->Width()), h = float(texture->Height());
    // A rect at x 32, 64 wide, in a texture 128 wide gives x 0.25 and width 0.5.
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

} // namespace engine
