#pragma once
// Plays a draw list on an SDL renderer.

#include <SDL2/SDL.h>

#include "app/DrawList.h"
#include "app/Textures.h"

namespace app {

class Painter {
public:
    Painter(SDL_Renderer* renderer, Textures& textures) : renderer_(renderer), textures_(textures) {}
    void paint(const DrawList& list, engine::Color background);

private:
    void polygon(const DrawOp& op);
    void sprite(const DrawOp& op);
    void text(const DrawOp& op);
    SDL_Renderer* renderer_;
    Textures& textures_;
    std::vector<SDL_Vertex> verts_;
};

}  // namespace app
