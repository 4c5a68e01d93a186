/*
 * Each reader here first asks which source the view holds: a pointer to an nlohmann tree, or a
 * node index into a flat document. In a document a container's contents start at the node after it
 * and end at its own `next`, and following `next` from an item skips whatever is nested in it.
 * With neither pointer set the view is none, and the readers give null, false or empty results.
 * Views are small and passed by value; json() is the step that builds a tree to keep.
 */
#include "core/JsonView.h"

#include <algorithm>
#include <vector>

namespace core {

// `!doc_` is tested before node(), which dereferences doc_. A view of nothing and a stored JSON
// null both answer true; contains() tells them apart through isNone().
bool JsonView::is_null() const { return tree_ ? tree_->is_null() : !doc_ || node().kind == Kind::Null; }
bool JsonView::is_boolean() const { return tree_ ? tree_->is_boolean() : flatIs(Kind::Boolean); }
bool JsonView::is_number() const { return is_number_integer() || is_number_float(); }
bool JsonView::is_number_integer() const {
    return tree_ ? tree_->is_number_integer() : flatIs(Kind::Integer) || flatIs(Kind::Unsigned);
}
bool JsonView::is_number_unsigned() const { return tree_ ? tree_->is_number_unsigned() : flatIs(Kind::Unsigned); }
bool JsonView::is_number_float() const { return tree_ ? tree_->is_number_float() : flatIs(Kind::Float); }
bool JsonView::is_string() const { return tree_ ? tree_->is_string() : flatIs(Kind::String); }
bool JsonView::is_array() const { return tree_ ? tree_->is_array() : flatIs(Kind::Array); }
bool JsonView::is_object() const { return tree_ ? tree_->is_object() : flatIs(Kind::Object); }

std::size_t JsonView::size() const {
    // nlohmann gives a scalar the size 1; the is_structured() test makes it 0, as on the document
    // side.
    if (tree_) return tree_->is_structured() ? tree_->size() : 0;
    if (flatIs(Kind::Array)) return node().count;
    if (!flatIs(Kind::Object)) return 0;
    // Keys as received may repeat; a tree holds each once.
    std::vector<std::string_view> keys;
    keys.reserve(node().count);
    // Sorting brings equal keys together, which std::unique needs: the keys a, b, a become a, a, b
    // and count as 2. An object's size is therefore computed anew on every call.
    for (auto i = node_ + 1; i < node().next; i = doc_->nodes_[i].next) keys.push_back(doc_->key(doc_->nodes_[i]));
    std::sort(keys.begin(), keys.end());
    return static_cast<std::size_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
}

JsonView JsonView::member(std::string_view key) const {
    if (tree_) {
        if (!tree_->is_object()) return {};
        auto it = tree_->find(key);
        return it == tree_->end() ? JsonView() : JsonView(*it);
    }
    if (!flatIs(Kind::Object)) return {};
    // The scan runs to the end instead of stopping at the first match, so a later equal key
    // replaces `found`.
    JsonView found;
    for (auto i = node_ + 1; i < node().next; i = doc_->nodes_[i].next)
        if (doc_->key(doc_->nodes_[i]) == key) found = JsonView(doc_, i);  // the last equal key counts
    return found;
}

JsonView JsonView::operator[](std::string_view key) const { return member(key); }

JsonView JsonView::element(std::size_t index) const {
    // The bound is checked first because nlohmann's const operator[] does not check it.
    if (tree_) return tree_->is_array() && index < tree_->size() ? JsonView((*tree_)[index]) : JsonView();
    if (!flatIs(Kind::Array) || index >= node().count) return {};
    auto i = node_ + 1;
    // Reaching an element of a document takes `index` steps, so walk a long array with begin() and
    // end() rather than by index.
    for (std::size_t n = 0; n < index; ++n) i = doc_->nodes_[i].next;
    return {doc_, i};
}

std::string_view JsonView::string() const {
    // get_ref refers to the tree's own string; a get<std::string>() here would be a temporary and
    // leave the returned view dangling.
    if (tree_) return tree_->is_string() ? std::string_view(tree_->get_ref<const std::string&>()) : std::string_view();
    return flatIs(Kind::String) ? doc_->string(node()) : std::string_view();
}

bool JsonView::boolean() const {
    if (tree_) return tree_->is_boolean() && tree_->get<bool>();
    return flatIs(Kind::Boolean) && node().boolean;
}

nlohmann::json JsonView::json() const {
    if (tree_) return *tree_;
    if (!doc_) return nullptr;
    const Node& n = node();
    switch (n.kind) {
    case Kind::Null: return nullptr;
    case Kind::Boolean: return n.boolean;
    case Kind::Integer: return n.integer;
    case Kind::Unsigned: return n.whole;
    case Kind::Float: return n.real;
    case Kind::String: return std::string(doc_->string(n));
    case Kind::Array: {
        auto out = nlohmann::json::array();
        for (auto item : *this) out.push_back(item.json());
        return out;
    }
    case Kind::Object: {
        auto out = nlohmann::json::object();
        // Assigning by key lets a later equal key overwrite an earlier one, which agrees with
        // member().
        for (auto i = node_ + 1; i < n.next; i = doc_->nodes_[i].next)
            out[std::string(doc_->key(doc_->nodes_[i]))] = JsonView(doc_, i).json();
        return out;
    }
    }
    return nullptr;
}

JsonView JsonView::iterator::operator*() const {
    if (tree_) return (*tree_)[at_];
    return {doc_, static_cast<std::uint32_t>(at_)};
}

JsonView::iterator& JsonView::iterator::operator++() {
    // A tree's position is a plain index; a document's must jump by `next`, or the loop would
    // enter nested values.
    at_ = tree_ ? at_ + 1 : doc_->nodes_[at_].next;
    return *this;
}

JsonView::iterator JsonView::begin() const {
    if (!is_array()) return end();
    return {tree_, doc_, tree_ ? 0 : node_ + 1};
}

JsonView::iterator JsonView::end() const {
    if (tree_) return {tree_, doc_, tree_->is_array() ? tree_->size() : 0};
    // The array's `next` is where its last element's `next` leads. For [1,[2,3]] at node 0 the
    // elements are nodes 1 and 2, and the end is 5.
    return {tree_, doc_, doc_ && is_array() ? node().next : 0};
}

}  // namespace core
