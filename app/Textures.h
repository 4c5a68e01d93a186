#pragma once
// Textures for one SDL renderer: sprites by name (pictures stored by the product, then image
// files under the assets folder, then our drawn sprites) and rendered text pieces.

#include <SDL2/SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/Fonts.h"
#include "app/SpritePlacement.h"

namespace app {

class SpriteArt;

class Textures {
public:
    Textures(SDL_Renderer* renderer, Fonts& fonts, SpriteArt& art, std::string assetsDir);
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    // False when the sprite is not known; `version` tells a changed picture apart.
    bool hasSprite(const std::string& name, std::uint64_t& version);
    // The sprite turned and mirrored by `o`, its alpha cut to `mask` (triangles in the variant's
    // unit square; empty for none); `w` and `h` tell its size. Null when the sprite is not known.
    SDL_Texture* variant(const std::string& name, Orientation o, const std::vector<engine::Vec2>& mask, int& w, int& h);
    // A white rendering of the text, to be tinted.
    SDL_Texture* text(const std::string& text, int pixelSize, bool bold, int& w, int& h);
    void endFrame();  // drops textures not used for a while, and pixels no variant was made from

private:
    struct Variant {
        SDL_Texture* texture = nullptr;
        std::uint64_t usedFrame = 0;
    };
    struct Sprite {
        bool known = false;
        SDL_Texture* texture = nullptr;  // as it is, made when first drawn so
        SDL_Surface* pixels = nullptr;   // RGBA32, what textures are made from; loaded again when let go
        std::uint64_t pixelsUsedFrame = 0;
        std::uint64_t version = 0;
        std::map<std::string, Variant> variants;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t usedFrame = 0;
    };
    Sprite load(const std::string& name);
    SDL_Surface* pixels(Sprite& s, const std::string& name);
    SDL_Texture* fromSurface(SDL_Surface* s);
    SDL_Renderer* artRenderer();
    SDL_Surface* readBack(SDL_Renderer* renderer, SDL_Texture* target);
    Sprite* find(const std::string& name);
    void release(Sprite& s);

    SDL_Renderer* renderer_;
    SDL_Surface* artSurface_ = nullptr;    // what the software renderer for our sprites draws on
    SDL_Renderer* artRenderer_ = nullptr;
    Fonts& fonts_;
    SpriteArt& art_;
    std::string assetsDir_;
    std::map<std::string, Sprite> sprites_;
    std::map<std::tuple<std::string, int, bool>, TextTexture> texts_;
    std::uint64_t frame_ = 0;
};

}  // namespace app
