#pragma once
// Our own drawn sprites, made on first use for names no picture or asset file provides: the Ludo board (from the shared board geometry),
// dice faces "dice1".."dice6" and tumble frames "dice/roll1".., tokens "token_r", "token_y", "token_g", "token_b" and avatars
// "avatar0", "avatar1", ...

#include <SDL2/SDL.h>

#include <string>

namespace app {

class SpriteArt {
public:
    explicit SpriteArt(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}
    // A new texture for a sprite name we draw, or null for other names.
    SDL_Texture* draw(SDL_Renderer* r, const std::string& name);

private:
    SDL_Texture* board(SDL_Renderer* r);
    SDL_Texture* dice(SDL_Renderer* r, int face, float degrees);
    SDL_Texture* token(SDL_Renderer* r, char seat);
    SDL_Texture* avatar(SDL_Renderer* r, int index);
    std::string assetsDir_;
};

}  // namespace app
