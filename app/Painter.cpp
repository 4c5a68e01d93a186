/*
 * Clears the target to the background and replays the list's ops strictly in order, so later ops
 * cover earlier ones and a clip op holds until the next. Plain polygons go out as coloured
 * geometry, while textured ones and texts fetch a texture from the shared Textures object and copy
 * it. An op whose texture cannot be had is skipped and the rest still draws.
 */
#include "app/Painter.h"

#include <algorithm>
#include <cmath>

#include "app/SpritePlacement.h"

namespace app {

namespace {
// Out-of-range channels are clamped first, as the cast would otherwise wrap; 0.5 becomes 127.5 and
// rounds to 128.
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

void Painter::paint(const DrawList& list, engine::Color bg) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, byte(bg.r), byte(bg.g), byte(bg.b), 255);
    SDL_RenderClear(renderer_);
    // Untextured geometry takes the renderer's blend mode, so without this translucent fills would
    // come out opaque.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (auto& op : list.ops()) {
        switch (op.kind) {
            case DrawOp::Kind::Polygon: polygon(op); break;
            case DrawOp::Kind::Text: text(op); break;
            case DrawOp::Kind::Clip: {
                SDL_Rect r{static_cast<int>(std::floor(op.clip.x)), static_cast<int>(std::floor(op.clip.y)),
                           static_cast<int>(std::ceil(op.clip.w)), static_cast<int>(std::ceil(op.clip.h))};
                // Replaces the previous clip and does not intersect with it, so the list must
                // carry the final rectangle.
                SDL_RenderSetClipRect(renderer_, &r);
                break;
            }
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Painter::polygon(const DrawOp& op) {
    if (!op.texture.empty()) {
        sprite(op);
        return;
    }
    SDL_Color c{byte(op.color.r), byte(op.color.g), byte(op.color.b), byte(op.color.a)};
    // The member buffer is reused between polygons to keep its capacity.
    verts_.clear();
    for (auto& v : op.triangles) verts_.push_back({{v.pos.x, v.pos.y}, c, {0, 0}});
    SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()), nullptr, 0);
}

// Textured polygons become plain copies of a turned (and, for round shapes, cut) variant.
void Painter::sprite(const DrawOp& op) {
    auto place = placeSprite(op.triangles);
    if (!place) return;
    int w = 0, h = 0;
    SDL_Texture* tex = textures_.variant(op.texture, place->orientation, place->mask, w, h);
    if (!tex) return;
    // The source is in fractions of the variant's own size: 0.25 of a 128-pixel width starts at
    // pixel 32. A part that rounds to no pixels is dropped below.
    SDL_Rect src{static_cast<int>(std::lround(place->source.x * static_cast<float>(w))),
                 static_cast<int>(std::lround(place->source.y * static_cast<float>(h))),
                 static_cast<int>(std::lround(place->source.w * static_cast<float>(w))),
                 static_cast<int>(std::lround(place->source.h * static_cast<float>(h)))};
    if (src.w <= 0 || src.h <= 0 || place->dest.w <= 0 || place->dest.h <= 0) return;
    SDL_FRect dst{place->dest.x, place->dest.y, place->dest.w, place->dest.h};
    // SDL keeps colour and alpha modulation on the texture, so both are set before each copy;
    // otherwise the tint of an earlier draw would remain.
    SDL_SetTextureColorMod(tex, byte(op.color.r), byte(op.color.g), byte(op.color.b));
    SDL_SetTextureAlphaMod(tex, byte(op.color.a));
    if (place->angle == 0) SDL_RenderCopyF(renderer_, tex, &src, &dst);
    else SDL_RenderCopyExF(renderer_, tex, &src, &dst, place->angle, nullptr, SDL_FLIP_NONE);
}

void Painter::text(const DrawOp& op) {
    int w = 0, h = 0;
    SDL_Texture* tex = textures_.text(op.text, op.pixelSize, op.bold, w, h);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, byte(op.color.r), byte(op.color.g), byte(op.color.b));
    SDL_SetTextureAlphaMod(tex, byte(op.color.a));
    SDL_FRect dst{op.at.x, op.at.y, static_cast<float>(w), static_cast<float>(h)};
    // The texture is copied at its own size, and the null centre makes SDL turn it about the
    // middle of dst.
    SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, op.angle, nullptr, SDL_FLIP_NONE);
}

}  // namespace app
