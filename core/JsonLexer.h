#pragma once
// The tokens of JSON text as nlohmann's strict parser reads them: strings (escapes decoded,
// UTF-8 checked), numbers (an integer while it fits one, else a finite double), literals and
// whitespace. The parsers that build values on it share one reading of the text.

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

struct JsonNumber {
    enum class Kind { Integer, Unsigned, Float };
    Kind kind = Kind::Unsigned;
    std::int64_t integer = 0;   // Kind::Integer: a negative whole number
    std::uint64_t whole = 0;    // Kind::Unsigned
    double real = 0;            // Kind::Float
};

class JsonLexer {
public:
    explicit JsonLexer(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool atEnd() const { return p_ == end_; }
    char peek() const { return *p_; }  // not at the end
    void advance() { ++p_; }
    // The next character when it is `c`, taken.
    bool take(char c) {
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }
    // Only spaces, or a NUL byte and anything after it (as with nlohmann's), are left.
    bool onlyTrailing() {
        skipSpace();
        return p_ == end_ || *p_ == '\0';
    }

    // At the opening quote: the string's characters appended to `into`, the quotes taken.
    bool string(std::string& into);
    // The same for a string of plain characters only (no escape, control or multi-byte
    // character), as it stands in the text; false, with nothing taken, for any other string.
    bool plainString(std::string_view& out) {
        const char* p = plainRun(p_ + 1, end_);
        if (p == end_ || *p != '"') return false;
        out = std::string_view(p_ + 1, static_cast<std::size_t>(p - p_ - 1));
        p_ = p + 1;
        return true;
    }
    bool number(JsonNumber& into);
    bool literal(std::string_view word);

private:
    // The first byte from `p` that is not plain: a control character, quote, backslash or part
    // of a multi-byte character; `end` when there is none.
    static const char* plainRun(const char* p, const char* end);
    bool escape(std::string& into);
    bool hex4(unsigned& into);

    const char* p_;
    const char* end_;
};

}  // namespace core
