/*
 * Opens the two faces on demand and resizes them in place. width() and lineHeight() go through
 * font(), so either may change the size of a handle fetched before; fetch it again before drawing
 * with it.
 */
#include "app/Fonts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace app {

namespace {
constexpr int kMinSize = 4, kMaxSize = 512;
}

Fonts::Fonts(std::string regularFile, std::string boldFile) : files_{std::move(regularFile), std::move(boldFile)} {
    // SDL_ttf may already have been started elsewhere in the process, so it is started only when
    // needed.
    if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("font library: ") + TTF_GetError());
    for (auto& f : files_)
        if (!std::filesystem::exists(f)) throw std::runtime_error("font file missing: " + f);
    // Opens the regular face now, so a broken file fails here and not in the first frame; the bold
    // one waits for its first use.
    font(16, false);
}

Fonts::~Fonts() {
    for (auto* f : open_)
        if (f) TTF_CloseFont(f);
}

std::string Fonts::defaultFile(bool bold) {
    if (const char* dir = std::getenv("TABLORIX_FONT_DIR"); dir && *dir)
        return std::string(dir) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TTF_Font* Fonts::font(int pixelSize, bool bold) {
    int size = std::clamp(pixelSize, kMinSize, kMaxSize);
    int face = bold ? 1 : 0;
    if (!open_[face]) {
        open_[face] = TTF_OpenFont(files_[face].c_str(), size);
        if (!open_[face]) throw std::runtime_error(std::string("cannot open font: ") + TTF_GetError());
    } else if (size != size_[face] && TTF_SetFontSize(open_[face], size) != 0) {
        throw std::runtime_error(std::string("cannot size font: ") + TTF_GetError());
    }
    // Stored only after success, and after clamping: asking for 2 gives size 4, asking for 1000
    // gives 512.
    size_[face] = size;
    return open_[face];
}

int Fonts::width(const std::string& text, int pixelSize, bool bold) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font(pixelSize, bold), text.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Fonts::lineHeight(int pixelSize, bool bold) { return TTF_FontLineSkip(font(pixelSize, bold)); }

}  // namespace app
