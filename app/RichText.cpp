/*
 * Splits marked-up text into runs by scanning once with a stack of open colours. Characters gather
 * in a buffer that is flushed as a run whenever a valid tag changes the colour, and once more at
 * the end. Whether an opening tag is valid is decided by the colour parser, so a bad colour leaves
 * the tag in the text.
 */
#include "app/RichText.h"

#include <cctype>
#include <map>

namespace app {

namespace {

// A single digit is doubled as in CSS: "8" gives 8 * 17 = 136, the same as "88". The caller must
// have checked the digits, since stoi throws when it finds none.
float hexByte(const std::string& s, std::size_t at, std::size_t len) {
    int v = std::stoi(s.substr(at, len), nullptr, 16);
    return len == 1 ? static_cast<float>(v * 17) / 255.0f : static_cast<float>(v) / 255.0f;
}

void append(std::vector<TextRun>& runs, const std::string& text, const std::optional<engine::Color>& color) {
    if (text.empty()) return;
    // Neighbours of equal colour are joined, so "a</color><color=red>b" inside red yields one run
    // "ab".
    if (!runs.empty() && runs.back().color == color) {
        runs.back().text += text;
        return;
    }
    runs.push_back({text, color});
}

}  // namespace

std::optional<engine::Color> parseMarkupColor(const std::string& value) {
    static const std::map<std::string, engine::Color> kNames{
        {"red", {1, 0, 0, 1}},       {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},      {"magenta", {1, 0, 1, 1}},   {"lime", {0, 1, 0, 1}}};
    std::string v = value;
    // Quotes are removed only when both ends carry the same one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
    std::string lower = v;
    for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (auto it = kNames.find(lower); it != kNames.end()) return it->second;
    if (v.empty() || v[0] != '#') return std::nullopt;
    std::string hex = v.substr(1);
    // Checked before any hexByte call, which relies on it.
    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    if (hex.size() == 3) return engine::Color{hexByte(hex, 0, 1), hexByte(hex, 1, 1), hexByte(hex, 2, 1), 1};
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float a = hex.size() == 8 ? hexByte(hex, 6, 2) : 1;
    return engine::Color{hexByte(hex, 0, 2), hexByte(hex, 2, 2), hexByte(hex, 4, 2), a};
}

std::vector<TextRun> parseRichText(const std::string& text) {
    std::vector<TextRun> runs;
    std::vector<engine::Color> stack;
    std::string plain;
    auto current = [&]() -> std::optional<engine::Color> {
        if (stack.empty()) return std::nullopt;
        return stack.back();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            plain.push_back(text[i++]);
            continue;
        }
        auto close = text.find('>', i);
        // Without a closing bracket the tag is empty, matches nothing and the '<' stays as text.
        std::string tag = close == std::string::npos ? "" : text.substr(i + 1, close - i - 1);
        if (tag.rfind("color=", 0) == 0) {
            if (auto c = parseMarkupColor(tag.substr(6))) {
                // Text gathered so far belongs to the outer colour, so it is flushed before the
                // push.
                append(runs, plain, current());
                plain.clear();
                stack.push_back(*c);
                i = close + 1;
                continue;
            }
        } else if (tag == "/color" && !stack.empty()) {
            append(runs, plain, current());
            plain.clear();
            stack.pop_back();
            i = close + 1;
            continue;
        }
        // Only the '<' is taken as text and scanning goes on right behind it, so in "<<color=red>"
        // the second bracket still opens a tag.
        plain.push_back(text[i++]);
    }
    // A colour left unclosed holds to the end of the text.
    append(runs, plain, current());
    return runs;
}

}  // namespace app
