/*
 * Paints dice, tokens, avatars and the game board into new SDL textures, chosen by the sprite's
 * name. `draw` matches the name against patterns and passes what it finds to one painter, which
 * calls `begin`, layers flat shapes from back to front and calls `finish`. The renderer's current
 * target is shared state: between those two calls, drawing lands in the texture. Nothing here
 * keeps or destroys a returned texture, so that is left to the caller. The result is null for an
 * unmatched name, a texture that cannot be created or a board file that cannot be read.
 */
#include "app/SpriteArt.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <vector>

#include "engine/Layout.h"
#include "platform/Log.h"

namespace app {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgb {
    Uint8 r, g, b;
};
const Rgb kRed{0xe5, 0x39, 0x35}, kGreen{0x43, 0xa0, 0x47}, kYellow{0xfd, 0xd8, 0x35}, kBlue{0x1e, 0x88, 0xe5};
const Rgb kWhite{0xff, 0xff, 0xff}, kLine{0x37, 0x47, 0x4f}, kInk{0x26, 0x32, 0x38}, kPale{0xf5, 0xf5, 0xf0};

// Any letter other than r, g or y gives blue, so an unknown seat still gets a colour.
Rgb seatColor(char seat) {
    switch (seat) {
        case 'r': return kRed;
        case 'g': return kGreen;
        case 'y': return kYellow;
        default: return kBlue;
    }
}

// A render target of `size`, cleared to transparent, made current until `finish`.
SDL_Texture* begin(SDL_Renderer* r, int w, int h) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
    // The target has not been changed yet, so painters can return on null without calling
    // `finish`.
    if (!t) return nullptr;
    // Lets the untouched, transparent parts show what lies behind when the finished texture is
    // drawn.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(r, t);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    return t;
}

SDL_Texture* finish(SDL_Renderer* r, SDL_Texture* t) {
    // Goes back to the default target, not to the one set before `begin`. A caller drawing into
    // another texture has to select it again.
    SDL_SetRenderTarget(r, nullptr);
    return t;
}

void rect(SDL_Renderer* r, float x, float y, float w, float h, Rgb c, Uint8 a = 255) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, a);
    SDL_FRect f{x, y, w, h};
    SDL_RenderFillRectF(r, &f);
}

// Fans triangles out from the first point, so the points must form a convex shape or one fully
// visible from that point. With no texture given, the vertex colours alone fill it.
void polygon(SDL_Renderer* r, const std::vector<SDL_FPoint>& pts, Rgb c, Uint8 a = 255) {
    std::vector<SDL_Vertex> v;
    SDL_Color col{c.r, c.g, c.b, a};
    for (std::size_t i = 1; i + 1 < pts.size(); ++i)
        for (auto p : {pts[0], pts[i], pts[i + 1]}) v.push_back({p, col, {0, 0}});
    SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void circle(SDL_Renderer* r, float cx, float cy, float rad, Rgb c, Uint8 a = 255) {
    std::vector<SDL_FPoint> pts;
    for (int i = 0; i < 48; ++i) {
        float t = 2 * kPi * static_cast<float>(i) / 48;
        pts.push_back({cx + rad * std::cos(t), cy + rad * std::sin(t)});
    }
    polygon(r, pts, c, a);
}

// Each of the five points is two triangles sharing the line from centre to tip. The first tip is
// at -90 degrees, which is up because y grows downwards; the notches lie 36 degrees to either
// side, at 0.42 of the outer radius.
void star(SDL_Renderer* r, float cx, float cy, float outer, Rgb c) {
    for (int i = 0; i < 5; ++i) {
        float a0 = -kPi / 2 + 2 * kPi * static_cast<float>(i) / 5;
        float a1 = a0 + 2 * kPi / 10, a2 = a0 - 2 * kPi / 10;
        float inner = outer * 0.42f;
        polygon(r, {{cx, cy}, {cx + outer * std::cos(a0), cy + outer * std::sin(a0)}, {cx + inner * std::cos(a1), cy + inner * std::sin(a1)}}, c);
        polygon(r, {{cx, cy}, {cx + inner * std::cos(a2), cy + inner * std::sin(a2)}, {cx + outer * std::cos(a0), cy + outer * std::sin(a0)}}, c);
    }
}

}  // namespace

// Patterns must match the whole name, ignore case and are tried in order. They are static, so they
// are compiled only on the first call.
SDL_Texture* SpriteArt::draw(SDL_Renderer* r, const std::string& name) {
    // "dice/3", "dice3", "dice/roll2" (a tumble frame), "tokens/r", "token_y", "avatars/2", "avatars/avatar_2.png", "board/board"
    static const std::string kFolder = "(?:[\\w-]+/)?", kExt = "(?:\\.png|\\.jpg)?";
    static const std::regex kDice(kFolder + "dice[ _/-]?([1-6])" + kExt, std::regex::icase);
    static const std::regex kTumble(kFolder + "(?:dice[ _/-]?)?roll[ _-]?([1-9])" + kExt, std::regex::icase);
    // Only the first letter of the colour counts, so "tokens/red" and "token_r" give the same
    // picture.
    static const std::regex kToken(kFolder + "tokens?[ _/-]?(r|y|g|b)\\w*" + kExt, std::regex::icase);
    // At most three digits are accepted, so the number always fits an int and is never negative,
    // as the colour lookup in `avatar` needs.
    static const std::regex kAvatar(kFolder + "avatars?[ _/-]?(\\d{1,3})" + kExt, std::regex::icase);
    static const std::regex kBoard(kFolder + "(?:ludo[ _-]?)?board" + kExt, std::regex::icase);
    std::smatch m;
    if (std::regex_match(name, m, kDice)) return dice(r, std::stoi(m[1]), 0);
    if (std::regex_match(name, m, kTumble)) {
        int frame = std::stoi(m[1]);
        // Consecutive frames get different faces and a further 27 degrees of tilt: frame 1 shows
        // face 6 at 45 degrees, frame 2 shows face 5 at 72.
        return dice(r, (frame * 5) % 6 + 1, 18.0f + 27.0f * static_cast<float>(frame));
    }
    if (std::regex_match(name, m, kToken)) return token(r, static_cast<char>(std::tolower(m[1].str()[0])));
    if (std::regex_match(name, m, kAvatar)) return avatar(r, std::stoi(m[1]));
    if (std::regex_match(name, kBoard)) return board(r);
    return nullptr;
}

// A face, tilted by `degrees` inside its square (tumble frames are drawn turned, not turned when drawn).
SDL_Texture* SpriteArt::dice(SDL_Renderer* r, int face, float degrees) {
    constexpr int kSize = 192;
    SDL_Texture* t = begin(r, kSize, kSize);
    if (!t) return nullptr;
    const float c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180), mid = kSize * 0.5f;
    // Rotates a point about the middle of the picture; with y downwards, positive degrees turn
    // clockwise.
    auto turn = [&](float x, float y) { return SDL_FPoint{mid + (x - mid) * c - (y - mid) * s, mid + (x - mid) * s + (y - mid) * c}; };
    // An upright face reaches 92 pixels from the middle. A turned one uses 67.2, whose diagonal of
    // about 95 stays within the 96 available at any angle.
    const float half = degrees == 0 ? kSize / 2.0f - 4 : kSize * 0.35f;  // a turned face fits inside the square
    // Builds a rounded square from four quarter arcs of seven points, each point turned with the
    // face. `inset` shrinks it on every side.
    auto square = [&](float inset, float rad, Rgb col) {
        std::vector<SDL_FPoint> pts;
        const float lo = mid - half + inset, hi = mid + half - inset;
        const std::pair<float, float> corners[] = {{hi - rad, lo + rad}, {hi - rad, hi - rad}, {lo + rad, hi - rad}, {lo + rad, lo + rad}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= 6; ++i) {
                float a = kPi / 2 * (static_cast<float>(k) - 1 + static_cast<float>(i) / 6);
                pts.push_back(turn(corners[k].first + rad * std::cos(a), corners[k].second + rad * std::sin(a)));
            }
        polygon(r, pts, col);
    };
    // The white square on top is about 6 pixels smaller on each side for an upright face, which
    // leaves the dark one visible as an outline.
    square(0, half * 0.4f, kLine);
    square(half * 0.065f, half * 0.35f, kWhite);
    const float lo = mid - half * 0.47f, hi = mid + half * 0.47f;
    std::vector<std::pair<float, float>> pips;
    // The groups add up to the face: odd faces get the middle pip, 2 and above one diagonal, 4 and
    // above the other, and 6 the two side pips. Face 5 is 1 + 2 + 2.
    if (face % 2 == 1) pips.push_back({mid, mid});
    if (face >= 2) pips.insert(pips.end(), {{lo, lo}, {hi, hi}});
    if (face >= 4) pips.insert(pips.end(), {{hi, lo}, {lo, hi}});
    if (face == 6) pips.insert(pips.end(), {{lo, mid}, {hi, mid}});
    for (auto [x, y] : pips) {
        // Only the pip's centre has to be turned, since a circle looks the same at any angle.
        SDL_FPoint p = turn(x, y);
        circle(r, p.x, p.y, half * 0.16f, face == 1 ? kRed : kInk);
    }
    return finish(r, t);
}

SDL_Texture* SpriteArt::token(SDL_Renderer* r, char seat) {
    constexpr int kSize = 160;
    SDL_Texture* t = begin(r, kSize, kSize);
    if (!t) return nullptr;
    Rgb c = seatColor(seat);
    // The translucent dark disc sits 4 pixels lower and shows below the token as a shadow. It ends
    // at about 157.6, inside the 160-pixel picture. The discs painted over it get smaller, leaving
    // a white rim around the seat colour.
    circle(r, kSize / 2.0f, kSize / 2.0f + 4, kSize * 0.46f, kInk, 90);
    circle(r, kSize / 2.0f, kSize / 2.0f, kSize * 0.44f, kWhite);
    circle(r, kSize / 2.0f, kSize / 2.0f, kSize * 0.37f, c);
    circle(r, kSize / 2.0f, kSize / 2.0f, kSize * 0.16f, kWhite, 200);
    return finish(r, t);
}

SDL_Texture* SpriteArt::avatar(SDL_Renderer* r, int index) {
    constexpr int kSize = 192;
    static const Rgb kBack[] = {{0x5c, 0x6b, 0xc0}, {0x26, 0xa6, 0x9a}, {0xef, 0x6c, 0x00}, {0x8e, 0x24, 0xaa},
                                {0x00, 0x83, 0x8f}, {0xc6, 0x28, 0x28}, {0x55, 0x8b, 0x2f}, {0x6d, 0x4c, 0x41}};
    SDL_Texture* t = begin(r, kSize, kSize);
    if (!t) return nullptr;
    // Only the background depends on the index, and it repeats after eight: 1 and 9 look the same.
    Rgb back = kBack[index % 8];
    circle(r, kSize / 2.0f, kSize / 2.0f, kSize / 2.0f, back);
    circle(r, kSize / 2.0f, kSize * 0.40f, kSize * 0.18f, kPale);                 // head
    polygon(r, {{kSize * 0.22f, kSize * 0.86f}, {kSize * 0.30f, kSize * 0.66f}, {kSize * 0.70f, kSize * 0.66f},
                {kSize * 0.78f, kSize * 0.86f}}, kPale);                        // shoulders
    return finish(r, t);
}

SDL_Texture* SpriteArt::board(SDL_Renderer* r) {
    nlohmann::json geo;
    // Geometry is read before a texture exists, so a failed read leaves neither a texture nor a
    // changed target behind.
    try {
        geo = engine::readJsonFile((std::filesystem::path(assetsDir_) / "board" / "board.json").string());
    } catch (const std::exception& e) {
        platform::log::warn("board geometry: {}", e.what());
        return nullptr;
    }
    // Sets the picture's size as well: the default of 15 cells at 64 pixels makes a texture 960
    // pixels square.
    const int n = geo.value("gridSize", 15);
    constexpr int kCell = 64;
    const int size = n * kCell;
    SDL_Texture* t = begin(r, size, size);
    if (!t) return nullptr;
    // Takes column, then row. The one-pixel margin lets the dark background show as a two-pixel
    // line between neighbouring cells.
    auto cell = [&](float c, float row, Rgb col) { rect(r, c * kCell + 1, row * kCell + 1, kCell - 2, kCell - 2, col); };
    rect(r, 0, 0, size, size, kLine);
    // The four yards: red top-left, green top-right, yellow bottom-right, blue bottom-left.
    const int yard = (n - 3) / 2;
    // Pairs hold the yard's left column and top row. With 15 cells a yard is 6 wide, which leaves
    // arms 3 cells wide between the yards.
    const std::pair<Rgb, std::pair<int, int>> yards[] = {{kRed, {0, 0}}, {kGreen, {n - yard, 0}}, {kYellow, {n - yard, n - yard}}, {kBlue, {0, n - yard}}};
    for (auto& [col, at] : yards) {
        rect(r, at.first * kCell + 2, at.second * kCell + 2, yard * kCell - 4, yard * kCell - 4, col);
        // The white field starts one cell in, so a coloured border one cell wide remains.
        rect(r, (at.first + 1) * kCell, (at.second + 1) * kCell, (yard - 2) * kCell, (yard - 2) * kCell, kWhite);
    }
    for (int row = 0; row < n; ++row)
        for (int c = 0; c < n; ++c) {
            // Yards are already painted and the centre gets its triangles later, so only the cells
            // of the four arms turn white here.
            bool inYard = (c < yard || c >= n - yard) && (row < yard || row >= n - yard);
            bool inCentre = c >= yard && c < n - yard && row >= yard && row < n - yard;
            if (!inYard && !inCentre) cell(c, row, kWhite);
        }
    // Home stretches of every colour along the middle lines.
    int midLine = n / 2;
    // Starts at 1 to leave the outermost cell white and stops before the centre: cells 1 to 5 on a
    // 15-cell board. These repaint cells made white above, so this loop has to come second.
    for (int i = 1; i < yard; ++i) {
        cell(i, midLine, kRed);
        cell(midLine, i, kGreen);
        cell(n - 1 - i, midLine, kYellow);
        cell(midLine, n - 1 - i, kBlue);
    }
    // The centre: four triangles pointing home.
    float c0 = yard * kCell, c1 = (n - yard) * kCell, cm = size / 2.0f;
    // Each triangle has one side of the centre square as its base, next to the stretch of its
    // colour, and its tip in the middle. With 15 cells the square runs from 384 to 576 and the
    // tips meet at 480.
    polygon(r, {{c0, c0}, {cm, cm}, {c0, c1}}, kRed);
    polygon(r, {{c0, c0}, {c1, c0}, {cm, cm}}, kGreen);
    polygon(r, {{c1, c0}, {c1, c1}, {cm, cm}}, kYellow);
    polygon(r, {{c0, c1}, {cm, cm}, {c1, c1}}, kBlue);
    // Points where captures are not allowed, and the yard's home spots.
    static const nlohmann::json kNone = nlohmann::json::array();
    std::vector<std::string> safe = geo.value("safePoints", std::vector<std::string>{});
    // A missing list becomes the empty `kNone`, so its loop simply does nothing. It is static so
    // that the references to it stay valid.
    const auto& track = geo.contains("track") ? geo.at("track") : kNone;
    for (const auto& p : track) {
        // Track points are matched by name, and only those listed in `safePoints` get a star.
        if (std::find(safe.begin(), safe.end(), p.value("name", "")) == safe.end()) continue;
        auto cl = p.at("cell");
        // Cells are given as column, row; adding 0.5 finds the middle, so [6, 1] becomes (416,
        // 96).
        star(r, (cl[0].get<float>() + 0.5f) * kCell, (cl[1].get<float>() + 0.5f) * kCell, kCell * 0.36f, kLine);
    }
    const auto& seats = geo.contains("seats") ? geo.at("seats") : kNone;
    for (const auto& seat : seats) {
        // Only the label's first letter is used, and a seat without a label is drawn in blue.
        Rgb col = seatColor(seat.value("label", "b")[0]);
        const auto& spots = seat.contains("homeSpots") ? seat.at("homeSpots") : kNone;
        for (const auto& spot : spots) {
            auto cl = spot.at("cell");
            float x = (cl[0].get<float>() + 0.5f) * kCell, y = (cl[1].get<float>() + 0.5f) * kCell;
            // The coloured disc is wider than a cell, and the white one over it leaves a ring
            // about 9 pixels wide.
            circle(r, x, y, kCell * 0.62f, col);
            circle(r, x, y, kCell * 0.48f, kWhite);
        }
    }
    // Yards without a seat get spots too, so the board looks whole.
    for (auto [col, at] : {std::pair{kGreen, std::pair{n - yard, 0}}, {kBlue, {0, n - yard}}}) {
        // Offsets count cells from the yard's corner. With the half cell added, spots lie 2 and 4
        // cells in, evenly about the middle of a 6-cell yard; the first green one is at (704,
        // 128).
        for (auto [dx, dy] : {std::pair{1.5f, 1.5f}, {3.5f, 1.5f}, {1.5f, 3.5f}, {3.5f, 3.5f}}) {
            float x = (at.first + dx + 0.5f) * kCell, y = (at.second + dy + 0.5f) * kCell;
            circle(r, x, y, kCell * 0.62f, col);
            circle(r, x, y, kCell * 0.48f, kWhite);
        }
    }
    return finish(r, t);
}

}  // namespace app
