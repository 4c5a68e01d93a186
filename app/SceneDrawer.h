#pragma once
// Turns the shown element trees into a draw list: images (shape, tint, fill, picture), texts
// with their markup colours, inputs with placeholder and caret, buttons, toggles, progress bars,
// scroll lists clipped to their view, world objects through the main camera, toasts on top.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/DrawList.h"
#include "app/Fonts.h"
#include "engine/Element.h"
#include "engine/View.h"

namespace engine {
class Image;
class InputField;
class Text;
class ProgressBar;
class Toggle;
}  // namespace engine

namespace app {

class SceneDrawer {
public:
    // Pixels a text takes as drawn: its widest line, its lines' height, and its box.
    struct TextExtent {
        float width = 0, height = 0;
        float boxWidth = 0, boxHeight = 0;
    };

    // Tells whether a sprite can be drawn, and its version (pictures change under one name).
    using SpriteLookup = std::function<bool(const std::string& sprite, std::uint64_t& version)>;

    SceneDrawer(Fonts& fonts, SpriteLookup sprites) : fonts_(fonts), sprites_(std::move(sprites)) {}

    void draw(const engine::View& view, const std::vector<engine::Element*>& roots, DrawList& out, bool caretOn);
    // The on-screen text entry of the selected input, along the bottom of the display.
    void drawEntry(const engine::View& view, const engine::InputField& input, DrawList& out, bool caretOn);
    void endFrame();  // forgets text layouts not used for a while
    // The extent of a text or an input's text (placeholder when empty); none when not drawn.
    std::optional<TextExtent> measureText(const engine::View& view, const engine::Element& e, const engine::Text& t);
    std::optional<TextExtent> measureInput(const engine::View& view, const engine::Element& e,
                                           const engine::InputField& in);

private:
    struct Piece {
        std::string text;
        engine::Color color;
        float x;  // from the line's start, pixels
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0;
    };
    struct Laid {
        std::vector<Line> lines;
        std::uint64_t usedFrame = 0;
    };
    using LayoutKey = std::tuple<std::string, int, bool, int, std::uint32_t, int>;

    void drawElement(const engine::Element& e);
    void drawImage(const engine::Element& e, const engine::Image& img, engine::Color tint);
    void drawText(const engine::Element& e, const engine::Text& t);
    void drawInput(const engine::Element& e, const engine::InputField& in);
    void drawBar(const engine::Element& e, const engine::ProgressBar& bar);
    void drawToggleMark(const engine::Element& e, const engine::Toggle& t);
    void drawLines(const std::vector<Line>& lines, int px, bool bold, engine::Vec2 centre, float boxWidth,
                   int align, engine::Color base, float angle);
    void polygon(const engine::Element& e, const std::vector<engine::Vec2>& unitTris, engine::Color c,
                 const std::string& texture = {}, std::uint64_t version = 0);
    // The text's lines wrapped to `maxWidth`; with a `lineLimit`, at most that many, the last
    // one (and any line too wide) shortened with an ellipsis.
    const std::vector<Line>& layout(const std::string& text, int px, bool bold, float maxWidth, engine::Color base,
                                    int lineLimit = 0);
    std::vector<Line> wrap(const std::string& text, int px, bool bold, float maxWidth, engine::Color base);
    void limitLines(std::vector<Line>& lines, int px, bool bold, float maxWidth, int lineLimit);
    void ellipsizeLine(Line& line, const std::string& rest, int px, bool bold, float maxWidth);
    void setClip(engine::Rect r);
    TextExtent extent(const std::vector<Line>& lines, int px, bool bold, float boxWidth, float boxHeight);

    Fonts& fonts_;
    SpriteLookup sprites_;
    const engine::View* view_ = nullptr;
    DrawList* out_ = nullptr;
    bool caretOn_ = false;
    engine::Rect clip_{};
    std::uint64_t frame_ = 0;
    std::map<LayoutKey, Laid> layouts_;
};

}  // namespace app
