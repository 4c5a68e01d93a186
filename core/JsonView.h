#pragma once
// A read-only look at a JSON value, held either in a JsonDocument or in an nlohmann tree, so that
// one reader serves the realtime envelopes (documents) and everything else (trees). Any
// nlohmann::json converts to a view of itself; a view lives no longer than what it looks at.
// Reading follows nlohmann's const access, under its names so that a reader reads a view as it
// read a tree, made total: a missing member or element, or a member of a non-object, is a null
// view; of equal keys the last one counts.

#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/JsonDocument.h"

namespace core {

class JsonView {
public:
    JsonView() = default;  // null
    JsonView(const nlohmann::json& tree) : tree_(&tree) {}  // NOLINT: implicit by design

    bool is_null() const;
    bool is_boolean() const;
    bool is_number() const;
    bool is_number_integer() const;  // signed or unsigned
    bool is_number_unsigned() const;
    bool is_number_float() const;
    bool is_string() const;
    bool is_array() const;
    bool is_object() const;
    bool is_structured() const { return is_array() || is_object(); }
    bool is_discarded() const { return tree_ && tree_->is_discarded(); }

    // An array's elements, an object's distinct keys; 0 for anything else.
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    bool contains(std::string_view key) const { return !member(key).isNone(); }
    JsonView operator[](std::string_view key) const;
    JsonView operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    JsonView operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
    template <typename Index>
        requires std::is_integral_v<Index>
    JsonView operator[](Index index) const {
        if constexpr (std::is_signed_v<Index>)
            if (index < 0) return {};
        return element(static_cast<std::size_t>(index));
    }

    // A string's characters ("" for any other value).
    std::string_view string() const;
    bool boolean() const;  // false unless the boolean true
    // The value as an nlohmann tree: for a value to keep, or to hand to what takes trees.
    nlohmann::json json() const;
    std::string dump() const { return json().dump(); }

    bool operator==(std::string_view text) const { return is_string() && string() == text; }

    // The elements of an array (nothing for any other value).
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = JsonView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = JsonView;
        JsonView operator*() const;
        iterator& operator++();
        bool operator==(const iterator& o) const { return at_ == o.at_; }

    private:
        friend class JsonView;
        iterator(const nlohmann::json* tree, const JsonDocument* doc, std::size_t at) : tree_(tree), doc_(doc), at_(at) {}
        const nlohmann::json* tree_;
        const JsonDocument* doc_;
        std::size_t at_;  // a tree's index, or a document's node
    };
    iterator begin() const;
    iterator end() const;

private:
    friend class JsonDocument;
    using Node = JsonDocument::Node;
    using Kind = JsonDocument::Kind;
    JsonView(const JsonDocument* doc, std::uint32_t node) : doc_(doc), node_(node) {}
    const Node& node() const { return doc_->nodes_[node_]; }
    bool isNone() const { return !tree_ && !doc_; }
    bool flatIs(Kind k) const { return doc_ && node().kind == k; }
    JsonView member(std::string_view key) const;  // none when absent
    JsonView element(std::size_t index) const;

    const nlohmann::json* tree_ = nullptr;
    const JsonDocument* doc_ = nullptr;
    std::uint32_t node_ = 0;
};

}  // namespace core
