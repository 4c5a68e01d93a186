#pragma once
// Textures for one SDL renderer: sprites by name (pictures stored by the product, then image
// files under the assets folder, then our drawn sprites) and rendered text pieces.

#include <SDL2/SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "app/Fonts.h"

namespace app {

class SpriteArt;

class Textures {
public:
    Textures(SDL_Renderer* renderer, Fonts& fonts, SpriteArt& art, std::string assetsDir);
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    // Null when the sprite is not known; `version` tells a changed picture apart.
    SDL_Texture* sprite(const std::string& name, std::uint64_t* version = nullptr);
    bool hasSprite(const std::string& name, std::uint64_t& version);
    // A white rendering of the text, to be tinted.
    SDL_Texture* text(const std::string& text, int pixelSize, bool bold, int& w, int& h);
    void endFrame();  // drops text textures not used for a while

private:
    struct Sprite {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t usedFrame = 0;
    };
    SDL_Texture* load(const std::string& name, std::uint64_t& version);
    SDL_Texture* fromSurface(SDL_Surface* s);

    SDL_Renderer* renderer_;
    Fonts& fonts_;
    SpriteArt& art_;
    std::string assetsDir_;
    std::map<std::string, Sprite> sprites_;
    std::map<std::tuple<std::string, int, bool>, TextTexture> texts_;
    std::uint64_t frame_ = 0;
};

}  // namespace app
