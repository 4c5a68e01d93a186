#include "core/JsonLexer.h"

#include <charconv>
#include <cmath>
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

const char* JsonLexer::plainRun(const char* p, const char* end) {
    for (; p < end; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
    }
    return p;
}

bool JsonLexer::string(std::string& into) {
    ++p_;
    while (true) {
        // A run of plain characters goes over in one piece.
        const char* run = p_;
        p_ = plainRun(p_, end_);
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

bool JsonLexer::escape(std::string& into) {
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

bool JsonLexer::hex4(unsigned& into) {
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

bool JsonLexer::number(JsonNumber& into) {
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
        if (std::from_chars(start, p_, v).ec == std::errc()) return into = {JsonNumber::Kind::Integer, v, 0, 0}, true;
    } else if (whole) {
        std::uint64_t v = 0;
        if (std::from_chars(start, p_, v).ec == std::errc()) return into = {JsonNumber::Kind::Unsigned, 0, v, 0}, true;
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
    into = {JsonNumber::Kind::Float, 0, 0, v};
    return true;
}

bool JsonLexer::literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) return false;
    p_ += word.size();
    return true;
}

}  // namespace core
