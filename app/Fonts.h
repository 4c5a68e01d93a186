#pragma once
// TrueType fonts by pixel size: a regular and a bold face with the rupee sign, each opened once
// and set to the size asked for (a face opened per size holds its own tables and glyph cache).

#include <SDL2/SDL_ttf.h>

#include <string>

namespace app {

class Fonts {
public:
    // Throws std::runtime_error when a face cannot be opened.
    Fonts(std::string regularFile, std::string boldFile);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    static std::string defaultFile(bool bold);  // the Debian DejaVu Sans faces
    // Valid until the next call: the same face may be set to another size.
    TTF_Font* font(int pixelSize, bool bold);
    int width(const std::string& text, int pixelSize, bool bold);
    int lineHeight(int pixelSize, bool bold);

private:
    std::string files_[2];
    TTF_Font* open_[2] = {nullptr, nullptr};
    int size_[2] = {0, 0};
};

}  // namespace app
