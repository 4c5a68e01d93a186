#pragma once
// Builds element trees from layout JSON and binds controls to handlers by name.
//
// A node: {"name": "...", "active": true, "pos": [x, y], "size": [w, h], "scale": [sx, sy],
//          "rot": deg, "components": [{"type": "Text", ...params}], "children": [...]}
// A control binds to a handler with {"type": "Button", "onClick": [{"handler": "OnX", "arg": "a",
// "target": "path"}]}; toggles and inputs use "onValueChanged" and "onEndEdit", a BackKey "onBack".
// A screen's child {"include": "layouts/file.json"} is expanded by the Stage before building.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Element.h"

namespace engine {

// A row template: a node to instantiate under a container.
struct Prefab {
    std::string name;
    nlohmann::json node;
};

class LayoutBuilder {
public:
    explicit LayoutBuilder(const ComponentRegistry& registry) : registry_(registry) {}
    std::unique_ptr<Element> build(const nlohmann::json& node, const std::string& source) const;

private:
    void apply(Element& e, const nlohmann::json& node, const std::string& source) const;
    const ComponentRegistry& registry_;
};

// Resolves every control binding below `root`. Targets are searched below `root`, then in
// `fallback` (e.g. the screen a row was instantiated into); a missing handler is a LayoutError.
void bindControls(Element& root, Element* fallback, const std::string& source);

nlohmann::json readJsonFile(const std::string& path);

}  // namespace engine
