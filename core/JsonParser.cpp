#include "core/JsonParser.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace core {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the well-formed UTF-8 sequence at `p` (two to four bytes), 0 when there is none.
std::size_t utf8Sequence(const unsigned char* p, const unsigned char* end) {
    auto within = [&](std::size_t i, unsigned char lo, unsigned char hi) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    unsigned char c = p[0];
    if (c >= 0xC2 && c <= 0xDF) return within(1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;  // no overlong form, no surrogate
        return within(1, lo, hi) && within(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;  // no overlong form, nothing past U+10FFFF
        return within(1, lo, hi) && within(2, 0x80, 0xBF) && within(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

template <typename Json>
Json JsonParser<Json>::parse(std::string_view text, int maxDepth) {
    std::size_t dropped = 0;
    return parse(text, maxDepth, static_cast<std::size_t>(-1), dropped);
}

template <typename Json>
Json JsonParser<Json>::parse(std::string_view text, int maxDepth, std::size_t maxElements, std::size_t& dropped) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
    JsonParser parser(text, maxDepth, maxElements);
    Json result;
    bool read = parser.value(result, 0);
    dropped = parser.dropped_;
    if (!read) return Json(Json::value_t::discarded);
    parser.skipSpace();
    // As with nlohmann's, a NUL byte ends the text (anything after it is not read).
    if (parser.p_ != parser.end_ && *parser.p_ != '\0') return Json(Json::value_t::discarded);
    return result;
}

template <typename Json>
void JsonParser<Json>::release(Json& value) {
    if (value.is_array()) {
        auto& items = value.template get_ref<typename Json::array_t&>();
        for (auto& item : items) release(item);
        items.clear();
    } else if (value.is_object()) {
        auto& members = value.template get_ref<typename Json::object_t&>();
        for (auto& member : members) release(member.second);
        members.clear();
    }
}

template <typename Json>
void JsonParser<Json>::skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
}

template <typename Json>
bool JsonParser<Json>::value(Json& into, int depth) {
    skipSpace();
    if (p_ == end_) return false;
    switch (*p_) {
    case '{': return depth < maxDepth_ && object(into, depth + 1);
    case '[': return depth < maxDepth_ && array(into, depth + 1);
    case '"': {
        std::string text;
        if (!string(text)) return false;
        into = std::move(text);
        return true;
    }
    case 't': into = true; return literal("true");
    case 'f': into = false; return literal("false");
    case 'n': into = nullptr; return literal("null");
    default: return number(into);
    }
}

template <typename Json>
bool JsonParser<Json>::object(Json& into, int depth) {
    ++p_;
    into = Json(Json::value_t::object);
    skipSpace();
    if (p_ < end_ && *p_ == '}') return ++p_, true;
    while (true) {
        skipSpace();
        if (p_ == end_ || *p_ != '"') return false;
        std::string key;
        if (!string(key)) return false;
        skipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        if (!value(into[std::move(key)], depth)) return false;  // an equal key again replaces the value
        skipSpace();
        if (p_ == end_) return false;
        char c = *p_++;
        if (c == '}') return true;
        if (c != ',') return false;
    }
}

template <typename Json>
bool JsonParser<Json>::array(Json& into, int depth) {
    ++p_;
    into = Json(Json::value_t::array);
    auto& items = into.template get_ref<typename Json::array_t&>();
    skipSpace();
    if (p_ < end_ && *p_ == ']') return ++p_, true;
    Json unkept;
    while (true) {
        bool kept = items.size() < maxElements_;
        if (!kept) ++dropped_;
        if (!value(kept ? items.emplace_back() : (unkept = Json()), depth)) return false;
        skipSpace();
        if (p_ == end_) return false;
        char c = *p_++;
        if (c == ']') return true;
        if (c != ',') return false;
    }
}

template <typename Json>
bool JsonParser<Json>::string(std::string& into) {
    ++p_;
    while (true) {
        // A run of plain characters goes over in one piece.
        const char* run = p_;
        while (p_ < end_) {
            auto c = static_cast<unsigned char>(*p_);
            if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
            ++p_;
        }
        into.append(run, p_);
        if (p_ == end_) return false;
        auto c = static_cast<unsigned char>(*p_);
        if (c == '"') return ++p_, true;
        if (c < 0x20) return false;  // control characters must be escaped
        if (c == '\\') {
            if (!escape(into)) return false;
            continue;
        }
        std::size_t n = utf8Sequence(reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(end_));
        if (n == 0) return false;
        into.append(p_, n);
        p_ += n;
    }
}

template <typename Json>
bool JsonParser<Json>::escape(std::string& into) {
    ++p_;
    if (p_ == end_) return false;
    char c = *p_++;
    switch (c) {
    case '"': into += '"'; return true;
    case '\\': into += '\\'; return true;
    case '/': into += '/'; return true;
    case 'b': into += '\b'; return true;
    case 'f': into += '\f'; return true;
    case 'n': into += '\n'; return true;
    case 'r': into += '\r'; return true;
    case 't': into += '\t'; return true;
    case 'u': break;
    default: return false;
    }
    unsigned cp = 0;
    if (!hex4(cp)) return false;
    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low surrogate alone
    if (cp >= 0xD800 && cp <= 0xDBFF) {                // a high one needs its low one next
        unsigned low = 0;
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
        p_ += 2;
        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(into, cp);
    return true;
}

template <typename Json>
bool JsonParser<Json>::hex4(unsigned& into) {
    if (end_ - p_ < 4) return false;
    into = 0;
    for (int i = 0; i < 4; ++i) {
        char c = *p_++;
        unsigned digit;
        if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        into = into * 16 + digit;
    }
    return true;
}

template <typename Json>
bool JsonParser<Json>::number(Json& into) {
    const char* start = p_;
    bool negative = p_ < end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !isDigit(*p_)) return false;
    if (*p_++ != '0')
        while (p_ < end_ && isDigit(*p_)) ++p_;
    bool whole = true;
    if (p_ < end_ && *p_ == '.') {
        ++p_;
        if (p_ == end_ || !isDigit(*p_)) return false;
        while (p_ < end_ && isDigit(*p_)) ++p_;
        whole = false;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ == end_ || !isDigit(*p_)) return false;
        while (p_ < end_ && isDigit(*p_)) ++p_;
        whole = false;
    }
    // A whole number is an integer while it fits one, as with nlohmann.
    if (whole && negative) {
        std::int64_t v = 0;
        if (std::from_chars(start, p_, v).ec == std::errc()) return into = static_cast<typename Json::number_integer_t>(v), true;
    } else if (whole) {
        std::uint64_t v = 0;
        if (std::from_chars(start, p_, v).ec == std::errc()) return into = static_cast<typename Json::number_unsigned_t>(v), true;
    }
    double v = 0;
    auto [end, ec] = std::from_chars(start, p_, v);
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double's range: too big is refused, too small reads as strtod reads it.
        std::string text(start, p_);
        v = std::strtod(text.c_str(), nullptr);
    } else if (ec != std::errc() || end != p_) {
        return false;
    }
    if (!std::isfinite(v)) return false;
    into = static_cast<typename Json::number_float_t>(v);
    return true;
}

template <typename Json>
bool JsonParser<Json>::literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) return false;
    p_ += word.size();
    return true;
}

template class JsonParser<nlohmann::json>;
template class JsonParser<nlohmann::ordered_json>;

}  // namespace core
