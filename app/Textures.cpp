#include "app/Textures.h"

#include <SDL2/SDL_image.h>

#include <filesystem>

#include "app/SpriteArt.h"
#include "engine/Pictures.h"
#include "platform/Log.h"

namespace app {

namespace {
constexpr std::uint64_t kTextKeepFrames = 300;
}

Textures::Textures(SDL_Renderer* renderer, Fonts& fonts, SpriteArt& art, std::string assetsDir)
    : renderer_(renderer), fonts_(fonts), art_(art), assetsDir_(std::move(assetsDir)) {}

Textures::~Textures() {
    for (auto& [k, s] : sprites_)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (auto& [k, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
}

SDL_Texture* Textures::fromSurface(SDL_Surface* s) {
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

SDL_Texture* Textures::load(const std::string& name, std::uint64_t& version) {
    if (auto* p = engine::Pictures::find(name)) {
        version = p->version;
        SDL_RWops* rw = SDL_RWFromConstMem(p->bytes.data(), static_cast<int>(p->bytes.size()));
        SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
        if (!s) platform::log::warn("picture '{}' cannot be decoded: {}", name, IMG_GetError());
        return fromSurface(s);
    }
    version = 0;
    namespace fs = std::filesystem;
    for (auto candidate : {fs::path(assetsDir_) / name, fs::path(assetsDir_) / "sprites" / (name + ".png")}) {
        std::error_code ec;
        if (name.find("..") != std::string::npos || !fs::is_regular_file(candidate, ec)) continue;
        return fromSurface(IMG_Load(candidate.string().c_str()));
    }
    if (SDL_Texture* t = art_.draw(renderer_, name)) return t;  // our drawn stand-ins come last
    platform::log::info("sprite '{}' is not known yet; drawn as a plain shape", name);
    return nullptr;
}

SDL_Texture* Textures::sprite(const std::string& name, std::uint64_t* version) {
    const auto* picture = engine::Pictures::find(name);
    auto it = sprites_.find(name);
    bool stale = it != sprites_.end() && picture && picture->version != it->second.version;
    if (it == sprites_.end() || stale) {
        if (stale && it->second.texture) SDL_DestroyTexture(it->second.texture);
        Sprite s;
        s.texture = load(name, s.version);
        it = sprites_.insert_or_assign(name, s).first;
    }
    if (version) *version = it->second.version;
    return it->second.texture;
}

bool Textures::hasSprite(const std::string& name, std::uint64_t& version) { return sprite(name, &version) != nullptr; }

SDL_Texture* Textures::text(const std::string& text, int pixelSize, bool bold, int& w, int& h) {
    auto key = std::make_tuple(text, pixelSize, bold);
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        TextTexture t;
        SDL_Surface* s = TTF_RenderUTF8_Blended(fonts_.font(pixelSize, bold), text.c_str(), SDL_Color{255, 255, 255, 255});
        if (s) t.w = s->w, t.h = s->h;
        t.texture = fromSurface(s);
        it = texts_.emplace(key, t).first;
    }
    it->second.usedFrame = frame_;
    w = it->second.w;
    h = it->second.h;
    return it->second.texture;
}

void Textures::endFrame() {
    ++frame_;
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
