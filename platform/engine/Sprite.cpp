#include "platform/engine/Sprite.h"

namespace Platform {

Ref<Sprite> Sprite::Create(const Ref<Texture2D>& texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                           uint32_t extrude, SpriteMeshType meshType) {
    Texture2D* t = texture.get();
    if (!t) throw ArgumentNullException("texture");
    if (!(rect.x >= 0.f && rect.y >= 0.f && rect.width >= 0.f && rect.height >= 0.f &&
          rect.x + rect.width <= static_cast<float>(t->width()) &&
          rect.y + rect.height <= static_cast<float>(t->height())))
        throw ArgumentException("The sprite's rectangle lies outside its texture.", "rect");
    if (!(pixelsPerUnit > 0.f)) throw ArgumentException("Pixels per unit must be above 0.", "pixelsPerUnit");
    auto s = std::shared_ptr<Sprite>(new Sprite());
    s->texture_ = texture;
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->extrude_ = extrude;
    s->meshType_ = meshType;
    return Adopt(std::move(s));
}

}  // namespace Platform
