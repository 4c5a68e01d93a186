#pragma once
// TrueType fonts by pixel size: a regular and a bold face with the rupee sign.

#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

namespace app {

class Fonts {
public:
    // Throws std::runtime_error when a face cannot be opened.
    Fonts(std::string regularFile, std::string boldFile);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    static std::string defaultFile(bool bold);  // the Debian DejaVu Sans faces
    TTF_Font* font(int pixelSize, bool bold);
    int width(const std::string& text, int pixelSize, bool bold);
    int lineHeight(int pixelSize, bool bold);

private:
    std::string files_[2];
    std::map<std::pair<int, bool>, TTF_Font*> open_;
};

}  // namespace app
