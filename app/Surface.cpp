/*
 * Owns an SDL renderer together with what it draws on, so an object from a factory has either a
 * window or a memory surface set, not both. The factories throw when a step they need fails. Sizes
 * are asked of the renderer and are therefore in pixels, which on a high-density display can
 * outnumber the window's own units. Saving reads back through the renderer as well, so it works
 * the same way for both kinds.
 */
#include "app/Surface.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_syswm.h>

#include <filesystem>
#include <stdexcept>

#include "platform/Log.h"

namespace app {

namespace {
// The SDL error is copied into the message before unwinding starts, so clean-up in ~Surface cannot
// overwrite it.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }
}  // namespace

Surface Surface::window(int width, int height, const std::string& title) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("no display");
    Surface s;
    s.window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window_) fail("cannot open a window");
    // Where no accelerated driver can be had, the software renderer is tried on the same window;
    // only a second failure throws, and then `s` closes the window.
    s.renderer_ = SDL_CreateRenderer(s.window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!s.renderer_) s.renderer_ = SDL_CreateRenderer(s.window_, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer_) fail("cannot draw into the window");
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(s.renderer_, &info) == 0)
        platform::log::info("window renderer: {}{}", info.name, info.flags & SDL_RENDERER_PRESENTVSYNC ? " with vsync" : "");
    return s;
}

Surface Surface::offscreen(int width, int height) {
    Surface s;
    s.target_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s.target_) fail("cannot make an off-screen surface");
    s.renderer_ = SDL_CreateSoftwareRenderer(s.target_);
    if (!s.renderer_) fail("cannot draw off-screen");
    return s;
}

int Surface::inputFd() const {
    if (!window_) return -1;
    SDL_SysWMinfo info;
    // SDL compares this version with its own before filling the struct, so it must be set before
    // the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

// The source is emptied so that its destructor frees nothing that now belongs here.
Surface::Surface(Surface&& o) noexcept : window_(o.window_), target_(o.target_), renderer_(o.renderer_) {
    o.window_ = nullptr;
    o.target_ = nullptr;
    o.renderer_ = nullptr;
}

Surface::~Surface() {
    // The renderer goes first because it still refers to the surface or window it draws on.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) SDL_DestroyWindow(window_);
}

int Surface::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Surface::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

double Surface::refreshRate() const {
    SDL_DisplayMode mode;
    if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

void Surface::present() {
    if (window_) SDL_RenderPresent(renderer_);
}

bool Surface::savePng(const std::string& path) const {
    int w = width(), h = height();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (ok) {
        std::error_code ec;
        auto dir = std::filesystem::path(path).parent_path();
        // An error here is dropped on purpose of order: without the folder the save below fails
        // and is logged.
        if (!dir.empty()) std::filesystem::create_directories(dir, ec);
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
    }
    if (!ok) platform::log::error("screenshot {} failed: {}", path, SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace app
