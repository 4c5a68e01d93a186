#pragma once
// Lists of elements named by a layout: the parameter `field` as an array of paths, or else
// the children of the element named `field`.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Params.h"

namespace ui {

inline std::vector<engine::Element*> refList(const engine::Component& owner, const std::string& field) {
    std::vector<engine::Element*> out;
    auto it = owner.params().find(field);
    if (it != owner.params().end() && it->is_array()) {
        for (auto& path : *it) out.push_back(&owner.findPath(path.get<std::string>()));
        return out;
    }
    for (auto& child : owner.refElement(field).children()) out.push_back(child.get());
    return out;
}

template <typename T>
std::vector<T*> refComponents(const engine::Component& owner, const std::string& field) {
    std::vector<T*> out;
    for (auto* e : refList(owner, field)) {
        auto* c = e->getComponent<T>();
        if (!c) throw engine::LayoutError(owner.describe() + ": '" + e->path() + "' in '" + field + "' lacks the needed component");
        out.push_back(c);
    }
    return out;
}

}  // namespace ui
