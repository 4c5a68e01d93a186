#pragma once
// Where frames go: a portrait desktop window, or an off-screen surface for headless runs.
// Both give an SDL renderer of the same kind of use and can save the frame as a PNG.

#include <SDL2/SDL.h>

#include <string>

namespace app {

class Surface {
public:
    // A window of the given size (resizable), rendering at the display's rate.
    static Surface window(int width, int height, const std::string& title);
    // An off-screen surface drawn by the software renderer; needs no display.
    static Surface offscreen(int width, int height);

    Surface(Surface&& o) noexcept;
    Surface& operator=(Surface&&) = delete;
    Surface(const Surface&) = delete;
    ~Surface();

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* sdlWindow() const { return window_; }
    bool isWindow() const { return window_ != nullptr; }
    int width() const;
    int height() const;
    double refreshRate() const;  // frames per second of the display (60 off-screen)
    // The descriptor that becomes readable when the window system sends input; -1 off-screen and
    // on window systems where it is not known (the loop then keeps polling at its frame rate).
    int inputFd() const;
    void present();
    // Writes the last drawn frame; false with a log line on failure.
    bool savePng(const std::string& path) const;

private:
    Surface() = default;
    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace app
