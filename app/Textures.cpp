/*
 * Turns a sprite name or a piece of text into a texture for one renderer and caches the result. A
 * sprite request goes through find, which loads pixels into memory on first use or when the stored
 * picture's version changed; variant then uploads them as they are, or first makes a turned,
 * mirrored or masked copy. Every use stamps the entry with the frame counter, and endFrame
 * advances that counter and drops what has gone unused too long. Returned textures stay owned
 * here, so callers must not destroy them or hold them across endFrame.
 */
#include "app/Textures.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <filesystem>

#include "app/SpriteArt.h"
#include "engine/Pictures.h"
#include "platform/Log.h"

namespace app {

namespace {
constexpr std::uint64_t kTextKeepFrames = 300;
// A sprite's pixels (what its turned and cut variants are made from) stay while it is drawn:
// loading them again costs a frame tens of ms for the board. One not drawn for this long keeps
// only its textures.
constexpr std::uint64_t kPixelsKeepFrames = kTextKeepFrames;
}

Textures::Textures(SDL_Renderer* renderer, Fonts& fonts, SpriteArt& art, std::string assetsDir)
    : renderer_(renderer), fonts_(fonts), art_(art), assetsDir_(std::move(assetsDir)) {}

// The cached textures belong to renderer_, which is not owned here, so this object has to be
// destroyed before that renderer is.
Textures::~Textures() {
    for (auto& [k, s] : sprites_) release(s);
    for (auto& [k, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    if (artRenderer_) SDL_DestroyRenderer(artRenderer_);
    if (artSurface_) SDL_FreeSurface(artSurface_);
}

void Textures::release(Sprite& s) {
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.pixels) SDL_FreeSurface(s.pixels);
    for (auto& [k, v] : s.variants)
        if (v.texture) SDL_DestroyTexture(v.texture);
    // Resetting the entry clears its freed pointers, so it can be filled again or released twice
    // without harm.
    s = Sprite{};
}

// Leaves `s` to the caller, who frees it afterwards. Null goes in and comes out as null, so a
// failed decode or rendering needs no check of its own.
SDL_Texture* Textures::fromSurface(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // a downscaled board keeps its thin lines
    return t;
}

SDL_Renderer* Textures::artRenderer() {
    // Our sprites are drawn in memory and uploaded once: reading a drawn texture back from a
    // GPU renderer (for the turned and masked variants) stalls a frame for tens of ms.
    if (artRenderer_) return artRenderer_;
    // One pixel is enough: sprites are read back from their own target textures, not from this
    // surface.
    artSurface_ = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    artRenderer_ = artSurface_ ? SDL_CreateSoftwareRenderer(artSurface_) : nullptr;
    return artRenderer_;
}

SDL_Surface* Textures::readBack(SDL_Renderer* renderer, SDL_Texture* target) {
    int w = 0, h = 0;
    if (!target || SDL_QueryTexture(target, nullptr, nullptr, &w, &h) != 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The target in use is remembered and put back even after a failure, so later drawing does not
    // land in the sprite's texture.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    bool ok = s && SDL_SetRenderTarget(renderer, target) == 0 &&
              SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    SDL_SetRenderTarget(renderer, previous);
    if (!ok && s) SDL_FreeSurface(s);
    return ok ? s : nullptr;
}

Textures::Sprite Textures::load(const std::string& name) {
    Sprite sprite;
    SDL_Surface* decoded = nullptr;
    if (auto* p = engine::Pictures::find(name)) {
        // The version is recorded even if decoding fails, so a broken picture is not decoded again
        // until a different version is stored.
        sprite.version = p->version;
        SDL_RWops* rw = SDL_RWFromConstMem(p->bytes.data(), static_cast<int>(p->bytes.size()));
        decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!decoded) platform::log::warn("picture '{}' cannot be decoded: {}", name, IMG_GetError());
    } else {
        namespace fs = std::filesystem;
        for (auto candidate : {fs::path(assetsDir_) / name, fs::path(assetsDir_) / "sprites" / (name + ".png")}) {
            std::error_code ec;
            if (name.find("..") != std::string::npos || !fs::is_regular_file(candidate, ec)) continue;
            decoded = IMG_Load(candidate.string().c_str());
            // The first existing file ends the search. If it cannot be decoded, `decoded` stays
            // null and the drawn sprites below get their turn.
            break;
        }
    }
    if (decoded) {
        // One fixed format for all sources lets makeVariant copy four bytes per pixel and find
        // alpha in the fourth.
        sprite.pixels = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
        sprite.known = sprite.pixels != nullptr;
        sprite.pixelsUsedFrame = frame_;
        return sprite;
    }
    // A stored picture that cannot be decoded leaves the name unknown; it is not replaced by a
    // drawn sprite of the same name.
    if (engine::Pictures::find(name)) return sprite;
    if (SDL_Texture* t = art_.draw(artRenderer(), name)) {  // our drawn stand-ins come last
        sprite.pixels = readBack(artRenderer_, t);
        SDL_DestroyTexture(t);
        sprite.known = sprite.pixels != nullptr;
        sprite.pixelsUsedFrame = frame_;
        return sprite;
    }
    platform::log::info("sprite '{}' is not known yet; drawn as a plain shape", name);
    return sprite;
}

Textures::Sprite* Textures::find(const std::string& name) {
    const auto* picture = engine::Pictures::find(name);
    auto it = sprites_.find(name);
    // Unknown names are cached too, with version 0, so they are not searched for each frame, yet a
    // picture stored later with another version replaces them. If a picture is removed, the entry
    // keeps showing what was loaded.
    bool stale = it != sprites_.end() && picture && picture->version != it->second.version;
    if (it == sprites_.end() || stale) {
        if (stale) release(it->second);
        // Map nodes do not move, so the pointer returned below stays valid while other names are
        // added.
        it = sprites_.insert_or_assign(name, load(name)).first;
    }
    return &it->second;
}

SDL_Surface* Textures::pixels(Sprite& s, const std::string& name) {
    // Pixels let go by endFrame are loaded again here; the rest of the entry, its textures
    // included, stays. The result can still be null if the source has since gone.
    if (!s.pixels) s.pixels = load(name).pixels;
    s.pixelsUsedFrame = frame_;
    return s.pixels;
}

bool Textures::hasSprite(const std::string& name, std::uint64_t& version) {
    Sprite* s = find(name);
    version = s->version;
    return s->known;
}

namespace {

constexpr int kMaskSamples = 2;  // per pixel and axis

// Corners are rounded to 1/10000 so that tiny float differences share one texture. With code 0,
// the triangle (0,0), (1,0), (0,0.5) gives "0,0:0,10000:0,0:5000". Corner order counts: the same
// triangle listed from another corner gets its own entry.
std::string variantKey(Orientation o, const std::vector<engine::Vec2>& mask) {
    std::string key = std::to_string(o.code());
    for (auto p : mask) key += ',' + std::to_string(std::lround(p.x * 1e4f)) + ':' + std::to_string(std::lround(p.y * 1e4f));
    return key;
}

// Marks the samples of one row (at height t) that lie inside any of the triangles.
void coverRow(const std::vector<engine::Vec2>& tris, float t, int samples, std::vector<std::uint8_t>& row) {
    std::fill(row.begin(), row.end(), 0);
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        // Starts as an empty span outside the unit square, so a triangle the row misses keeps hi
        // below lo and is skipped.
        float lo = 2, hi = -1;
        for (int e = 0; e < 3; ++e) {
            engine::Vec2 a = tris[i + e], b = tris[i + (e + 1) % 3];
            // Only edges that cross height t count. This also leaves out level edges, for which
            // the division below would be by zero.
            if ((a.y > t) == (b.y > t)) continue;
            float x = a.x + (b.x - a.x) * (t - a.y) / (b.y - a.y);
            lo = std::min(lo, x), hi = std::max(hi, x);
        }
        if (hi < lo) continue;
        // A sample k counts when its centre, (k + 0.5) / samples, lies in the span. With 8 samples
        // and a span from 0.25 to 0.75, first is ceil(1.5) = 2 and last is floor(5.5) = 5.
        int first = std::max(0, static_cast<int>(std::ceil(lo * samples - 0.5f)));
        int last = std::min(samples - 1, static_cast<int>(std::floor(hi * samples - 0.5f)));
        for (int k = first; k <= last; ++k) row[static_cast<std::size_t>(k)] = 1;
    }
}

// The sprite's pixel that the variant's pixel (x, y) shows: its centre taken through `o`.
std::pair<int, int> sourcePixel(const SDL_Surface* src, Orientation o, int x, int y) {
    // Mirroring comes before swapping, so x is mirrored within the variant's width, which is the
    // sprite's height when swapped. For a sprite 4 wide and 2 high with flipS and swap, variant
    // pixel (0, 0) gives s = 1, t = 0 and shows sprite pixel (0, 1): a clockwise quarter turn.
    int s = o.flipS ? (o.swap ? src->h : src->w) - 1 - x : x;
    int t = o.flipT ? (o.swap ? src->w : src->h) - 1 - y : y;
    return o.swap ? std::pair{t, s} : std::pair{s, t};
}

// A copy of `src` (RGBA32) with its pixels moved as `o` says and its alpha cut to `mask`.
SDL_Surface* makeVariant(const SDL_Surface* src, Orientation o, const std::vector<engine::Vec2>& mask) {
    int w = o.swap ? src->h : src->w, h = o.swap ? src->w : src->h;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    std::vector<std::uint8_t> cover(mask.empty() ? 0 : static_cast<std::size_t>(w * kMaskSamples));
    std::vector<int> counts(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(out->pixels) + y * out->pitch;
        if (!mask.empty()) {
            std::fill(counts.begin(), counts.end(), 0);
            for (int sy = 0; sy < kMaskSamples; ++sy) {
                float t = (static_cast<float>(y * kMaskSamples + sy) + 0.5f) / static_cast<float>(h * kMaskSamples);
                coverRow(mask, t, w * kMaskSamples, cover);
                for (int x = 0; x < w * kMaskSamples; ++x) counts[static_cast<std::size_t>(x / kMaskSamples)] += cover[static_cast<std::size_t>(x)];
            }
        }
        // Quarter turns and mirrors move whole pixels: the source walks by a fixed step along the row.
        auto [sx, sy] = sourcePixel(src, o, 0, y);
        // A variant one pixel wide has no second pixel to measure from; using the first again
        // makes the step 0 and stays inside the source.
        auto [nx, ny] = sourcePixel(src, o, w > 1 ? 1 : 0, y);
        const auto* base = static_cast<const std::uint8_t*>(src->pixels);
        std::ptrdiff_t at = sy * src->pitch + sx * 4, step = (ny - sy) * src->pitch + (nx - sx) * 4;
        for (int x = 0; x < w; ++x, at += step) {
            std::uint8_t* to = row + x * 4;
            std::memcpy(to, base + at, 4);
            // Alpha is scaled by the share of the pixel's 4 samples that are covered, which
            // smooths the cut edge: alpha 200 with 3 samples covered becomes 150.
            if (!mask.empty()) to[3] = static_cast<std::uint8_t>(to[3] * counts[static_cast<std::size_t>(x)] / (kMaskSamples * kMaskSamples));
        }
    }
    return out;
}

}  // namespace

SDL_Texture* Textures::variant(const std::string& name, Orientation o, const std::vector<engine::Vec2>& mask, int& w,
                               int& h) {
    Sprite* s = find(name);
    if (!s->known) return nullptr;
    // Stamped even when a cached texture is reused, so the pixels stay for as long as the sprite
    // is drawn.
    s->pixelsUsedFrame = frame_;
    if (!s->texture && o.identity() && mask.empty()) {
        s->texture = fromSurface(pixels(*s, name));
        s->known = s->texture != nullptr;
    }
    SDL_Texture* t = s->texture;
    if (!o.identity() || !mask.empty()) {
        auto& v = s->variants[variantKey(o, mask)];
        // A variant that could not be made keeps a null texture and is tried again on the next
        // request.
        if (!v.texture) {
            SDL_Surface* from = pixels(*s, name);
            SDL_Surface* made = from ? makeVariant(from, o, mask) : nullptr;
            v.texture = fromSurface(made);
            if (made) SDL_FreeSurface(made);
        }
        v.usedFrame = frame_;
        t = v.texture;
    }
    // The size comes from the chosen texture, so a swapped variant reports the sprite's width and
    // height exchanged.
    if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return nullptr;
    return t;
}

SDL_Texture* Textures::text(const std::string& text, int pixelSize, bool bold, int& w, int& h) {
    auto key = std::make_tuple(text, pixelSize, bold);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextTexture t;
        SDL_Surface* s = TTF_RenderUTF8_Blended(fonts_.font(pixelSize, bold), text.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) t.w = s->w, t.h = s->h;
        t.texture = fromSurface(s);
        if (s) SDL_FreeSurface(s);
        // A piece that gives no surface is stored as well, with a null texture and size 0 by 0, so
        // it is not rendered again while it stays in use.
        it = texts_.emplace(key, t).first;
    }
    it->second.usedFrame = frame_;
    w = it->second.w;
    h = it->second.h;
    return it->second.texture;
}

void Textures::endFrame() {
    // With the counter raised first, an entry last used in frame 10 is kept at 310, where the
    // difference is 300, and dropped at 311. The unturned texture of a sprite has no such limit
    // and stays until release.
    ++frame_;
    for (auto& [name, sprite] : sprites_) {
        std::erase_if(sprite.variants, [this](auto& kv) {
            bool old = frame_ - kv.second.usedFrame > kTextKeepFrames;
            if (old && kv.second.texture) SDL_DestroyTexture(kv.second.texture);
            return old;
        });
        if (sprite.pixels && frame_ - sprite.pixelsUsedFrame > kPixelsKeepFrames) {
            SDL_FreeSurface(sprite.pixels);
            sprite.pixels = nullptr;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.usedFrame <= kTextKeepFrames) {
            ++it;
            continue;
        }
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = texts_.erase(it);
    }
}

}  // namespace app
