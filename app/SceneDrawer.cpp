/*
 * Walks the element trees and turns them into draw ops in pixels. draw() sets the state its
 * helpers share (view, output, clip, frame number), then drawElement() recurses, parents before
 * children so that children paint on top. Images, bars and toggle marks become triangles through
 * polygon(); texts and inputs go through layout(), which wraps and caches lines, to drawLines().
 * The measure functions use the same layout(), so a check sees the line breaks that drawing gives.
 * endFrame() must run now and then, or cached layouts pile up.
 */
#include "app/SceneDrawer.h"

#include <algorithm>
#include <cmath>

#include "app/RichText.h"
#include "app/Shapes.h"
#include "engine/Params.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutParams.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextFit.h"
#include "engine/ui/Toggle.h"

namespace app {

using engine::Color;
using engine::Element;
using engine::Vec2;

namespace {

// Text that comes out smaller than this is neither drawn nor measured.
constexpr int kMinPixelSize = 5;
constexpr float kInputPadding = 24;         // canvas units
constexpr float kInputFontSize = 40;
constexpr float kToggleRing = 8;            // canvas units
constexpr float kRingWidth = 1.0f / 7;      // of a ring image's size
constexpr std::uint64_t kLayoutKeepFrames = 600;
const Color kDisabledTint{0.7f, 0.7f, 0.7f, 0.6f};
const Color kPlaceholder{0.55f, 0.57f, 0.62f, 1};
const Color kCaret{0.1f, 0.45f, 0.9f, 1};

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Packs a colour into the layout key. Clamping keeps a channel from spilling into its neighbour,
// and 0.5 is added to round: {1, 0.5, 0, 1} becomes 0xFF8000FF. Colours that round alike share a
// key.
std::uint32_t packColor(Color c) {
    auto q = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return q(c.r) << 24 | q(c.g) << 16 | q(c.b) << 8 | q(c.a);
}

// A control that cannot be operated is drawn dimmed.
bool dimmed(const Element& e) {
    auto* s = e.getComponent<engine::Selectable>();
    return s && !s->interactable;
}

// A child "Checkmark" of a toggle shows only while the toggle is on; a child "Fill" of a
// progress bar shows its part of the bar.
bool hiddenByParent(const Element& e) {
    if (e.name() != "Checkmark" || !e.parent()) return false;
    auto* t = e.parent()->getComponent<engine::Toggle>();
    return t && !t->isOn();
}

// Looks at direct children only, and counts one that is inactive too.
bool hasChild(const Element& e, const std::string& name) {
    for (auto& ch : e.children())
        if (ch->name() == name) return true;
    return false;
}

// The smallest unit wrap() moves to another line. A newline is a word of its own with empty text.
struct Word {
    std::string text;
    Color color;
    bool newline = false;
};

// Splits so that the words joined give the text back: "Play now\nGo" becomes "Play ", "now", a
// newline and "Go", with the space kept on the word before it. The end of a run ends a word too,
// so a line may break where the colour changes.
std::vector<Word> splitWords(const std::vector<TextRun>& runs, Color base) {
    std::vector<Word> words;
    for (auto& run : runs) {
        // A marked-up run keeps its own colour but takes on the text's alpha, so it fades together
        // with the rest.
        Color c = run.color ? Color{run.color->r, run.color->g, run.color->b, run.color->a * base.a} : base;
        std::string cur;
        for (char ch : run.text) {
            if (ch == '\n') {
                if (!cur.empty()) words.push_back({cur, c});
                cur.clear();
                words.push_back({"", c, true});
            } else if (ch == ' ') {
                cur.push_back(ch);
                words.push_back({cur, c});
                cur.clear();
            } else {
                cur.push_back(ch);
            }
        }
        if (!cur.empty()) words.push_back({cur, c});
    }
    return words;
}

}  // namespace

void SceneDrawer::draw(const engine::View& view, const std::vector<Element*>& roots, DrawList& out, bool caretOn) {
    view_ = &view;
    out_ = &out;
    caretOn_ = caretOn;
    ++frame_;
    // Set without an op: the list counts on drawing starting unclipped. The roots must not be
    // null, as they are dereferenced unchecked.
    clip_ = {0, 0, static_cast<float>(view.width()), static_cast<float>(view.height())};
    for (auto* r : roots) drawElement(*r);
    // Lifts the last element's clip, so ops added to the list after this call, such as those of
    // drawEntry(), are not cut by it.
    setClip({0, 0, static_cast<float>(view.width()), static_cast<float>(view.height())});
}

void SceneDrawer::setClip(engine::Rect r) {
    // Neighbouring elements often share a clip, so an op is added only on a change.
    if (r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h) return;
    clip_ = r;
    out_->clip(r);
}

void SceneDrawer::drawElement(const Element& e) {
    if (!e.activeSelf() || e.pendingDestroy() || hiddenByParent(e)) return;
    engine::Rect clip = view_->clipFor(e);
    // An empty clip drops the whole subtree, not just this element.
    if (clip.empty()) return;
    setClip(clip);
    // The tint goes to this element's image alone; its text and its children keep their colours.
    Color tint = dimmed(e) ? kDisabledTint : Color{1, 1, 1, 1};
    if (auto* img = e.getComponent<engine::Image>(); img && img->enabled()) drawImage(e, *img, tint);
    if (auto* bar = e.getComponent<engine::ProgressBar>(); bar && bar->enabled()) drawBar(e, *bar);
    if (auto* t = e.getComponent<engine::Toggle>(); t && t->enabled()) drawToggleMark(e, *t);
    if (auto* in = e.getComponent<engine::InputField>(); in && in->enabled()) drawInput(e, *in);
    if (auto* t = e.getComponent<engine::Text>(); t && t->enabled()) drawText(e, *t);
    for (auto& ch : e.children()) drawElement(*ch);
}

void SceneDrawer::polygon(const Element& e, const std::vector<Vec2>& unitTris, Color c, const std::string& texture,
                          std::uint64_t version) {
    if (unitTris.empty()) return;
    engine::Affine m = view_->toPixels(e);
    std::vector<DrawVertex> verts;
    verts.reserve(unitTris.size());
    // Unit points start at the top left with y down, while element space is centred with y up. In
    // a 200x100 element (0,0) maps to (-100,50) and (1,1) to (100,-50), before the matrix takes
    // them to pixels. The same unit point serves as the texture coordinate.
    for (Vec2 uv : unitTris) verts.push_back({m.apply({(uv.x - 0.5f) * e.size.x, (0.5f - uv.y) * e.size.y}), uv});
    out_->polygon(std::move(verts), c, texture, version);
}

void SceneDrawer::drawImage(const Element& e, const engine::Image& img, Color tint) {
    Color c = multiply(img.color, tint);
    if (c.a <= 0 || e.size.x <= 0 || e.size.y <= 0) return;
    auto method = img.fillMethod;
    float amount = img.fillAmount;
    // A "Fill" child of a progress bar takes its amount from the bar, and its own fill settings
    // are ignored.
    if (e.parent() && e.name() == "Fill") {
        if (auto* bar = e.parent()->getComponent<engine::ProgressBar>()) {
            method = engine::FillMethod::Horizontal;
            amount = bar->normalized();
        }
    }
    // A ring is a band along a circle's outline and takes no partial fill; method and amount count
    // for the other shapes only.
    auto tris = img.shape == engine::Shape::Ring
                    ? outlineRing(shapeOutline(engine::Shape::Circle, e.size), kRingWidth, kRingWidth)
                    : filledTriangles(shapeOutline(img.shape, e.size), method, amount);
    std::uint64_t version = 0;
    // When sprites_ reports no picture for the name, the shape is filled with the plain colour.
    // The version goes into the op, so a changed picture makes the frame count as changed.
    if (!img.sprite.empty() && sprites_(img.sprite, version)) polygon(e, tris, c, img.sprite, version);
    else polygon(e, tris, c);
}

void SceneDrawer::drawBar(const Element& e, const engine::ProgressBar& bar) {
    if (hasChild(e, "Fill")) return;  // the layout draws its own fill
    Color fill = engine::colorParam(bar.params(), "fillColor", Color{0.26f, 0.63f, 0.28f, 1});
    auto tris = filledTriangles(shapeOutline(engine::Shape::RoundedRect, e.size), engine::FillMethod::Horizontal,
                                bar.normalized());
    polygon(e, tris, fill);
}

void SceneDrawer::drawToggleMark(const Element& e, const engine::Toggle& t) {
    // A toggle with its own "Checkmark" child shows its state through that. The size test also
    // guards the divisions below.
    if (!t.isOn() || hasChild(e, "Checkmark") || e.size.x <= 0 || e.size.y <= 0) return;
    Color on = engine::colorParam(t.params(), "onColor", Color{1, 0.7f, 0, 1});
    auto* img = e.getComponent<engine::Image>();
    auto outline = shapeOutline(img ? img->shape : engine::Shape::RoundedRect, e.size);
    // outlineRing() takes its widths as parts of the size: on an 80x40 toggle the 8 units become
    // 0.1 across and 0.2 down, which gives an equally thick band on each side.
    polygon(e, outlineRing(outline, kToggleRing / e.size.x, kToggleRing / e.size.y), on);
}

void SceneDrawer::drawText(const Element& e, const engine::Text& t) {
    engine::Affine m = view_->toPixels(e);
    // The font size is in canvas units: 40 at a scale of 0.5 gives 20 px.
    int px = static_cast<int>(std::lround(t.fontSize * m.xScale()));
    if (px < kMinPixelSize || t.text.empty() || t.color.a <= 0) return;
    float box = e.size.x * m.xScale();
    int align = t.align == engine::TextAlign::Left ? -1 : t.align == engine::TextAlign::Right ? 1 : 0;
    auto& lines = layout(t.text, px, t.bold, box, t.color, t.lineLimit());
    // The angle changes sign because a text op takes degrees clockwise.
    drawLines(lines, px, t.bold, m.apply({0, 0}), box, align, t.color, -m.rotationDegrees());
}

void SceneDrawer::drawInput(const Element& e, const engine::InputField& in) {
    engine::Affine m = view_->toPixels(e);
    float k = m.xScale();
    float size = in.params().value("fontSize", kInputFontSize);
    int px = static_cast<int>(std::lround(size * k));
    if (px < kMinPixelSize) return;
    bool empty = in.text().empty();
    Color base = empty ? engine::colorParam(in.params(), "placeholderColor", kPlaceholder)
                       : engine::colorParam(in.params(), "textColor", Color{0.1f, 0.1f, 0.12f, 1});
    const std::string& shown = empty ? in.placeholder : in.text();
    // The padding comes off both sides, so a field 300 units wide leaves 252 for text.
    float box = (e.size.x - 2 * kInputPadding) * k;
    Vec2 centre = m.apply({0, 0});
    float width = 0;
    if (!shown.empty()) {
        auto& lines = layout(shown, px, false, box, base);
        drawLines(lines, px, false, centre, box, -1, base, 0);
        // Only typed text moves the caret, to the end of its last line; with a placeholder it
        // stays at the left edge.
        if (!empty && !lines.empty()) width = lines.back().width;
    }
    if (!caretOn_ || engine::Selectable::currentSelected() != &e) return;
    float h = static_cast<float>(fonts_.lineHeight(px, false));
    float x = centre.x - box / 2 + width + 2;
    out_->rect({x, centre.y - h / 2, std::max(2.0f, px / 12.0f), h}, kCaret);
}

std::optional<SceneDrawer::TextExtent> SceneDrawer::measureText(const engine::View& view, const Element& e,
                                                                 const engine::Text& t) {
    engine::Affine m = view.toPixels(e);
    int px = static_cast<int>(std::lround(t.fontSize * m.xScale()));
    // The same conditions under which drawText() draws nothing, so undrawn text is not measured as
    // a fault.
    if (px < kMinPixelSize || t.text.empty() || t.color.a <= 0) return std::nullopt;
    float box = e.size.x * m.xScale();
    return extent(layout(t.text, px, t.bold, box, t.color, t.lineLimit()), px, t.bold, box, e.size.y * m.xScale());
}

std::optional<SceneDrawer::TextExtent> SceneDrawer::measureInput(const engine::View& view, const Element& e,
                                                                  const engine::InputField& in) {
    engine::Affine m = view.toPixels(e);
    float k = m.xScale();
    int px = static_cast<int>(std::lround(in.params().value("fontSize", kInputFontSize) * k));
    const std::string& shown = in.text().empty() ? in.placeholder : in.text();
    if (px < kMinPixelSize || shown.empty()) return std::nullopt;
    float box = (e.size.x - 2 * kInputPadding) * k;
    // Only sizes are read here, so a fixed colour serves. It is part of the layout key, so the
    // same text drawn in another colour has an entry of its own.
    return extent(layout(shown, px, false, box, Color{0, 0, 0, 1}), px, false, box, e.size.y * k);
}

// The width is that of the widest line; the height counts whole lines, so three lines of 24 px
// give 72 even if the last is empty.
SceneDrawer::TextExtent SceneDrawer::extent(const std::vector<Line>& lines, int px, bool bold, float boxWidth,
                                            float boxHeight) {
    TextExtent x{0, 0, boxWidth, boxHeight};
    for (auto& line : lines) x.width = std::max(x.width, line.width);
    x.height = static_cast<float>(fonts_.lineHeight(px, bold)) * static_cast<float>(lines.size());
    return x;
}

// Draws an edit bar along the bottom of the frame, straight through fonts_ without wrapping or
// markup. It uses only its arguments and not the state draw() sets, so it can write to any list.
void SceneDrawer::drawEntry(const engine::View& view, const engine::InputField& in, DrawList& out, bool caretOn) {
    float w = static_cast<float>(view.width()), h = static_cast<float>(view.height());
    // At a height of 800 the bar is 72 px, the text 24 px and the hint 14 px. The field spans
    // about 743.8 to 779.8, and the text is centred on 761.8, the field's middle: 0.53 is 0.78
    // less half of 0.5.
    float barH = std::max(48.0f, h * 0.09f);
    int px = static_cast<int>(barH * 0.34f);
    int hintPx = static_cast<int>(barH * 0.2f);
    out.rect({0, h - barH, w, barH}, Color{0.1f, 0.11f, 0.15f, 0.96f});
    out.rect({12, h - barH * 0.78f, w - 24, barH * 0.5f}, Color{1, 1, 1, 1});
    std::string text = in.text().empty() ? in.placeholder : in.text();
    Color c = in.text().empty() ? kPlaceholder : Color{0.1f, 0.1f, 0.12f, 1};
    float textX = 24;
    float textY = h - barH * 0.53f - fonts_.lineHeight(px, false) / 2.0f;
    out.text(text, px, false, {textX, textY}, c);
    if (caretOn) {
        float cx = textX + (in.text().empty() ? 0 : fonts_.width(in.text(), px, false)) + 2;
        out.rect({cx, textY, std::max(2.0f, px / 12.0f), static_cast<float>(fonts_.lineHeight(px, false))}, kCaret);
    }
    // Below the field: Escape ends the edit here, the back key comes after.
    out.text("Enter or Esc: done", hintPx, false, {24, h - barH * 0.14f - hintPx / 2.0f}, Color{1, 1, 1, 0.7f});
}

void SceneDrawer::drawLines(const std::vector<Line>& lines, int px, bool bold, Vec2 centre, float boxWidth, int align,
                            Color, float angle) {
    float lh = static_cast<float>(fonts_.lineHeight(px, bold));
    // The block is centred as a whole: three lines of 20 px around y = 100 start at 70. The colour
    // argument has no name because each piece carries its own.
    float top = centre.y - lh * static_cast<float>(lines.size()) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float left = align < 0 ? centre.x - boxWidth / 2 : align > 0 ? centre.x + boxWidth / 2 - line.width : centre.x - line.width / 2;
        // Without a box there are no edges to align to, so the line is centred whatever align
        // says.
        if (boxWidth <= 0) left = centre.x - line.width / 2;
        for (auto& p : line.pieces) out_->text(p.text, px, bold, {left + p.x, top + lh * static_cast<float>(i)}, p.color, angle);
    }
}

// Returns the wrapped lines from the cache, or builds and stores them. The result refers into
// layouts_, so use it before endFrame(), which may drop the entry.
const std::vector<SceneDrawer::Line>& SceneDrawer::layout(const std::string& text, int px, bool bold, float maxWidth,
                                                          Color base, int lineLimit) {
    // The key holds all that shapes the result, including the colour, since pieces store theirs.
    // The width is cut to whole pixels, so 200.2 and 200.9 share an entry and the first one asked
    // for decides the breaks.
    LayoutKey key{text, px, bold, static_cast<int>(maxWidth), packColor(base), lineLimit};
    auto it = layouts_.find(key);
    if (it != layouts_.end()) {
        // Marks the entry as in use, which keeps endFrame() from dropping it.
        it->second.usedFrame = frame_;
        return it->second.lines;
    }
    auto lines = wrap(text, px, bold, maxWidth, base);
    if (lineLimit > 0) limitLines(lines, px, bold, maxWidth, lineLimit);
    auto& slot = layouts_[key];
    slot.lines = std::move(lines);
    slot.usedFrame = frame_;
    return slot.lines;
}

// Fills lines greedily, word by word. There is at least one line, even for empty text, and a
// newline at the end leaves an empty last line.
std::vector<SceneDrawer::Line> SceneDrawer::wrap(const std::string& text, int px, bool bold, float maxWidth, Color base) {
    std::vector<Line> lines(1);
    for (auto& w : splitWords(parseRichText(text), base)) {
        if (w.newline) {
            lines.emplace_back();
            continue;
        }
        float ww = static_cast<float>(fonts_.width(w.text, px, bold));
        Line* line = &lines.back();
        // With a limit of 100, "Hello " at 60 and "world" at 50 make 110, so "world" starts a new
        // line. The first word of a line stays there even if it is too wide by itself;
        // limitLines() may shorten it later.
        if (maxWidth > 0 && !line->pieces.empty() && line->width + ww > maxWidth) {
            lines.emplace_back();
            line = &lines.back();
        }
        // Words of one colour join into one piece, which means fewer ops. The joined text is
        // measured again, as kerning can make it differ from the sum of its words.
        if (!line->pieces.empty() && line->pieces.back().color == w.color) {
            line->pieces.back().text += w.text;
            line->width = line->pieces.back().x + static_cast<float>(fonts_.width(line->pieces.back().text, px, bold));
        } else {
            line->pieces.push_back({w.text, w.color, line->width});
            line->width += ww;
        }
    }
    return lines;
}

// Cuts the text to lineLimit lines, which must be above 0. Of five lines with a limit of 2, the
// first is shortened only if it is too wide itself, while the second takes in the text of the
// other three and is then cut with an ellipsis.
void SceneDrawer::limitLines(std::vector<Line>& lines, int px, bool bold, float maxWidth, int lineLimit) {
    if (maxWidth <= 0) return;
    const auto keep = std::min(lines.size(), static_cast<std::size_t>(lineLimit));
    for (std::size_t i = 0; i < keep; ++i) {
        // The last line kept also carries what does not fit below it.
        std::string rest;
        if (i + 1 == keep)
            for (std::size_t j = keep; j < lines.size(); ++j) {
                // A space takes the place of the line break, so words on either side do not run
                // together.
                if (!rest.empty() && rest.back() != ' ') rest += ' ';
                for (auto& p : lines[j].pieces) rest += p.text;
            }
        if (lines[i].width > maxWidth || !rest.empty()) ellipsizeLine(lines[i], rest, px, bold, maxWidth);
    }
    lines.resize(keep);
}

// Cuts the line (followed by `rest`) to the longest start that fits with the ellipsis.
void SceneDrawer::ellipsizeLine(Line& line, const std::string& rest, int px, bool bold, float maxWidth) {
    auto measure = [&](std::string_view s) { return static_cast<float>(fonts_.width(std::string(s), px, bold)); };
    std::vector<Piece> pieces = line.pieces;
    bool spaced = !pieces.empty() && !pieces.back().text.empty() && pieces.back().text.back() == ' ';
    // The appended text becomes one piece in the colour of the line's last piece, so markup
    // colours of the lines below are lost. It begins where the line ended, after a space if there
    // was none.
    if (!rest.empty()) pieces.push_back({(spaced ? "" : " ") + rest, pieces.empty() ? Color{} : pieces.back().color, line.width});
    std::string whole;
    for (auto& p : pieces) whole += p.text;
    // The cut is found on the joined text and counted in bytes, then shared out among the pieces
    // below.
    std::size_t keep = engine::ellipsisCut(whole, maxWidth, measure);
    if (keep == whole.size()) {  // lines broken at a newline that fit as one
        line.pieces = std::move(pieces);
        line.width = measure(whole);
        return;
    }
    std::vector<Piece> kept;
    std::size_t used = 0;
    for (auto& p : pieces) {
        if (used >= keep && !kept.empty()) break;
        // With "Hello " and "world" and keep = 8, the first piece gives its 6 bytes and the second
        // the 2 left, "wo", to which the ellipsis is added. Pieces past the cut are dropped.
        kept.push_back({p.text.substr(0, std::min(p.text.size(), keep - std::min(keep, used))), p.color, p.x});
        used += p.text.size();
    }
    if (kept.empty()) kept.push_back({"", Color{}, 0});
    kept.back().text += engine::kEllipsis;
    line.pieces = std::move(kept);
    // Measured again because the last piece was cut and now ends in the ellipsis.
    line.width = line.pieces.back().x + measure(line.pieces.back().text);
}

void SceneDrawer::endFrame() {
    // Drops layouts not asked for in more than 600 frames, about ten seconds at 60 frames a
    // second. The count moves on only in draw(), so entries do not age while nothing is drawn.
    std::erase_if(layouts_, [this](const auto& kv) { return frame_ - kv.second.usedFrame > kLayoutKeepFrames; });
}

}  // namespace app
