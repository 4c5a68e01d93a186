#pragma once
// Outside JSON text read into one flat buffer: a node per value, in the order of the text, and
// the strings after one another in a second buffer. Reading accepts and refuses what parseJson
// does and keeps the same values; a document read again reuses its buffers, so reading an
// envelope into a kept document allocates nothing once the buffers have grown. It is looked at
// through JsonView.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/JsonLexer.h"

namespace core {

class JsonView;

class JsonDocument {
public:
    // Reads `text` in place of what the document held: false, leaving it empty, when `text` is
    // not one JSON value or nests arrays and objects deeper than `maxDepth`.
    bool read(std::string_view text, int maxDepth);
    bool empty() const { return nodes_.empty(); }
    // The value read; a null view when the document is empty.
    JsonView root() const;

private:
    friend class JsonView;
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };
    struct Span {
        std::uint32_t at, length;  // in strings_
    };
    struct Node {
        Kind kind = Kind::Null;
        bool boolean = false;
        std::uint32_t next = 0;   // the index past this value and everything inside it
        std::uint32_t count = 0;  // an array's elements, an object's members as received
        std::uint32_t keyAt = 0, keyLength = 0;  // a member's key in strings_
        union {
            std::int64_t integer = 0;
            std::uint64_t whole;
            double real;
            Span string;
        };
    };

    class Reader;
    std::string_view key(const Node& n) const { return {strings_.data() + n.keyAt, n.keyLength}; }
    std::string_view string(const Node& n) const { return {strings_.data() + n.string.at, n.string.length}; }

    std::vector<Node> nodes_;
    std::string strings_;
};

}  // namespace core
