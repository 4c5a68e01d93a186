#include "core/JsonParser.h"

namespace core {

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
    if (!read || !parser.lex_.onlyTrailing()) return Json(Json::value_t::discarded);
    return result;
}

template <typename Json>
bool JsonParser<Json>::value(Json& into, int depth) {
    lex_.skipSpace();
    if (lex_.atEnd()) return false;
    switch (lex_.peek()) {
    case '{': return depth < maxDepth_ && object(into, depth + 1);
    case '[': return depth < maxDepth_ && array(into, depth + 1);
    case '"': {
        std::string text;
        if (!lex_.string(text)) return false;
        into = std::move(text);
        return true;
    }
    case 't': into = true; return lex_.literal("true");
    case 'f': into = false; return lex_.literal("false");
    case 'n': into = nullptr; return lex_.literal("null");
    default: {
        JsonNumber n;
        if (!lex_.number(n)) return false;
        switch (n.kind) {
        case JsonNumber::Kind::Integer: into = static_cast<typename Json::number_integer_t>(n.integer); break;
        case JsonNumber::Kind::Unsigned: into = static_cast<typename Json::number_unsigned_t>(n.whole); break;
        case JsonNumber::Kind::Float: into = static_cast<typename Json::number_float_t>(n.real); break;
        }
        return true;
    }
    }
}

template <typename Json>
bool JsonParser<Json>::object(Json& into, int depth) {
    lex_.advance();
    into = Json(Json::value_t::object);
    lex_.skipSpace();
    if (lex_.take('}')) return true;
    while (true) {
        lex_.skipSpace();
        if (lex_.atEnd() || lex_.peek() != '"') return false;
        std::string key;
        if (!lex_.string(key)) return false;
        lex_.skipSpace();
        if (!lex_.take(':')) return false;
        if (!value(into[std::move(key)], depth)) return false;  // an equal key again replaces the value
        lex_.skipSpace();
        if (lex_.take('}')) return true;
        if (!lex_.take(',')) return false;
    }
}

template <typename Json>
bool JsonParser<Json>::array(Json& into, int depth) {
    lex_.advance();
    into = Json(Json::value_t::array);
    auto& items = into.template get_ref<typename Json::array_t&>();
    lex_.skipSpace();
    if (lex_.take(']')) return true;
    Json unkept;
    while (true) {
        bool kept = items.size() < maxElements_;
        if (!kept) ++dropped_;
        if (!value(kept ? items.emplace_back() : (unkept = Json()), depth)) return false;
        lex_.skipSpace();
        if (lex_.take(']')) return true;
        if (!lex_.take(',')) return false;
    }
}

// The method bodies live in this file, so other files can link only against the types instantiated
// here; a further Json type needs its own line.
template class JsonParser<nlohmann::json>;
template class JsonParser<nlohmann::ordered_json>;

}  // namespace core
