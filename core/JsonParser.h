#pragma once
// Outside text to JSON in one pass that also enforces a nesting limit. It accepts and refuses
// exactly what nlohmann's strict parser does and builds the same values (the last of equal keys
// wins), without that parser's token buffers and without a separate depth scan.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/JsonLexer.h"

namespace core {

template <typename Json>
class JsonParser {
public:
    // The value of `text`, or a discarded value (is_discarded()) when `text` is not one JSON
    // value or nests arrays and objects deeper than `maxDepth`.
    static Json parse(std::string_view text, int maxDepth);
    // The same, except that every array keeps at most `maxElements` elements: later ones are
    // read and checked but not kept, and counted in `dropped`.
    static Json parse(std::string_view text, int maxDepth, std::size_t maxElements, std::size_t& dropped);

private:
    JsonParser(std::string_view text, int maxDepth, std::size_t maxElements)
        : lex_(text), maxDepth_(maxDepth), maxElements_(maxElements) {}

    // `depth`: the arrays and objects around the value.
    bool value(Json& into, int depth);
    bool object(Json& into, int depth);
    bool array(Json& into, int depth);

    JsonLexer lex_;
    int maxDepth_;
    std::size_t maxElements_;
    std::size_t dropped_ = 0;
};

extern template class JsonParser<nlohmann::json>;
extern template class JsonParser<nlohmann::ordered_json>;

}  // namespace core
