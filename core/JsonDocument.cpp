#include "core/JsonDocument.h"

#include <limits>

#include "core/JsonView.h"

namespace core {

// The grammar of JsonParser, writing nodes instead of a tree.
class JsonDocument::Reader {
public:
    Reader(JsonDocument& doc, std::string_view text, int maxDepth) : doc_(doc), lex_(text), maxDepth_(maxDepth) {}

    bool document() { return value(0, 0, 0) && lex_.onlyTrailing(); }

private:
    // `depth`: the arrays and objects around the value.
    bool value(int depth, std::uint32_t keyAt, std::uint32_t keyLength) {
        lex_.skipSpace();
        if (lex_.atEnd()) return false;
        auto index = static_cast<std::uint32_t>(doc_.nodes_.size());
        Node& n = doc_.nodes_.emplace_back();
        n.keyAt = keyAt;
        n.keyLength = keyLength;
        bool read = scalarOrContainer(index, depth);
        doc_.nodes_[index].next = static_cast<std::uint32_t>(doc_.nodes_.size());  // children may have moved the nodes
        return read;
    }

    bool scalarOrContainer(std::uint32_t index, int depth) {
        auto& nodes = doc_.nodes_;
        switch (lex_.peek()) {
        case '{': return depth < maxDepth_ && object(index, depth + 1);
        case '[': return depth < maxDepth_ && array(index, depth + 1);
        case '"': {
            std::uint32_t at = 0, length = 0;
            if (!string(at, length)) return false;
            nodes[index].kind = Kind::String;
            nodes[index].string = {at, length};
            return true;
        }
        case 't': nodes[index].kind = Kind::Boolean, nodes[index].boolean = true; return lex_.literal("true");
        case 'f': nodes[index].kind = Kind::Boolean; return lex_.literal("false");
        case 'n': return lex_.literal("null");
        default: return number(nodes[index]);
        }
    }

    // At the opening quote: the string stored after the others, and where.
    bool string(std::uint32_t& at, std::uint32_t& length) {
        auto& strings = doc_.strings_;
        auto start = strings.size();
        std::string_view plain;
        if (lex_.plainString(plain)) strings.append(plain);
        else if (!lex_.string(strings)) return false;
        at = static_cast<std::uint32_t>(start);
        length = static_cast<std::uint32_t>(strings.size() - start);
        return true;
    }

    bool number(Node& n) {
        JsonNumber number;
        if (!lex_.number(number)) return false;
        switch (number.kind) {
        case JsonNumber::Kind::Integer: n.kind = Kind::Integer, n.integer = number.integer; break;
        case JsonNumber::Kind::Unsigned: n.kind = Kind::Unsigned, n.whole = number.whole; break;
        case JsonNumber::Kind::Float: n.kind = Kind::Float, n.real = number.real; break;
        }
        return true;
    }

    bool object(std::uint32_t index, int depth) {
        lex_.advance();
        doc_.nodes_[index].kind = Kind::Object;
        lex_.skipSpace();
        if (lex_.take('}')) return true;
        for (std::uint32_t count = 1;; ++count) {
            lex_.skipSpace();
            if (lex_.atEnd() || lex_.peek() != '"') return false;
            std::uint32_t keyAt = 0, keyLength = 0;
            if (!string(keyAt, keyLength)) return false;
            lex_.skipSpace();
            if (!lex_.take(':')) return false;
            if (!value(depth, keyAt, keyLength)) return false;
            doc_.nodes_[index].count = count;
            lex_.skipSpace();
            if (lex_.take('}')) return true;
            if (!lex_.take(',')) return false;
        }
    }

    bool array(std::uint32_t index, int depth) {
        lex_.advance();
        doc_.nodes_[index].kind = Kind::Array;
        lex_.skipSpace();
        if (lex_.take(']')) return true;
        for (std::uint32_t count = 1;; ++count) {
            if (!value(depth, 0, 0)) return false;
            doc_.nodes_[index].count = count;
            lex_.skipSpace();
            if (lex_.take(']')) return true;
            if (!lex_.take(',')) return false;
        }
    }

    JsonDocument& doc_;
    JsonLexer lex_;
    int maxDepth_;
};

bool JsonDocument::read(std::string_view text, int maxDepth) {
    nodes_.clear();
    strings_.clear();
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
    // Offsets are 32 bits: a text beyond them is refused (no peer sends one).
    bool read = text.size() < std::numeric_limits<std::uint32_t>::max() && Reader(*this, text, maxDepth).document();
    if (!read) {
        nodes_.clear();
        strings_.clear();
    }
    return read;
}

JsonView JsonDocument::root() const { return empty() ? JsonView() : JsonView(this, 0); }

}  // namespace core
