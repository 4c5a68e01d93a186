/*
 * Turns layout JSON into an element tree and, in a separate pass, connects control events to
 * handlers found by name. Building recurses through the nodes: each element gets its transform,
 * then its components, then its children. Binding needs the finished tree, because a handler may
 * sit on an element built after the control that names it. A missing target or handler raises
 * LayoutError at binding time instead of leaving a control that does nothing.
 */
#include "engine/Layout.h"

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/Params.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {

Vec3 vecParam(const nlohmann::json& node, const char* key, Vec3 fallback) {
    auto it = node.find(key);
    if (it == node.end()) return fallback;
    if (!it->is_array() || it->size() < 2) throw LayoutError(std::string("'") + key + "' must be [x, y] or [x, y, z]");
    // With two entries z keeps the fallback's value, so a scale of [2, 2] leaves z at 1; entries
    // past the third are ignored.
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), it->size() > 2 ? (*it)[2].get<float>() : fallback.z};
}

// Searches depth first, an element's own components before its children, and the first match wins.
// When several components share a handler name, a binding needs a "target" to reach a later one.
Component* findHandlerOwner(Element& under, const std::string& handler) {
    for (auto& c : under.components())
        if (c->handler(handler)) return c.get();
    for (auto& ch : under.children())
        if (auto* c = findHandlerOwner(*ch, handler)) return c;
    return nullptr;
}

// Copied into the listener. The raw component pointer may be used only after `owner` has shown
// that its element still exists.
struct Binding {
    std::string handler;
    std::string arg;
    WeakElement owner;
    Component* component;
};

template <typename Ev, typename MakeArg>
void bindList(Component& control, const char* key, Ev& event, Element& root, Element* fallback,
              const std::string& source, MakeArg makeArg) {
    auto it = control.params().find(key);
    if (it == control.params().end()) return;
    for (auto& b : *it) {
        std::string handler = b.value("handler", "");
        std::string arg = b.value("arg", "");
        Component* owner = nullptr;
        if (b.contains("target")) {
            std::string path = b["target"];
            // A leading "./" starts at the control itself, so "./Panel/List" looks up "Panel/List"
            // below it; other paths start at the root.
            Element* t = path.starts_with("./") ? control.element().find(path.substr(2)) : root.find(path);
            if (!t && fallback) t = fallback->find(path);
            if (!t) throw LayoutError(source + ": '" + control.element().path() + "' targets missing element '" + path + "'");
            // A named target limits the search to that element and its descendants, with no second
            // try elsewhere.
            owner = findHandlerOwner(*t, handler);
        } else {
            owner = findHandlerOwner(root, handler);
            // The fallback is asked only when the root has no match, so a row's own handler takes
            // precedence over one of the same name in its screen.
            if (!owner && fallback) owner = findHandlerOwner(*fallback, handler);
        }
        if (!owner)
            throw LayoutError(source + ": '" + control.element().path() + "' is bound to handler '" + handler +
                              "' but no component has it");
        Binding bind{handler, arg, owner->element().weak(), owner};
        event.add(handler, arg, [bind, makeArg](auto... values) {
            if (!bind.owner.get()) return;
            // A fixed argument replaces the event's value: a toggle bound with "music" passes
            // "music" for both states, and without an argument it passes "true" or "false". The
            // handler is looked up again on each call.
            if (auto* fn = bind.component->handler(bind.handler)) (*fn)(bind.arg.empty() ? makeArg(values...) : bind.arg);
        });
    }
}

// The same root is handed down the recursion, so a deeply nested control can still bind to a
// handler anywhere in the tree. Listeners are added without a check for earlier ones, so binding a
// tree twice makes its handlers run twice per event.
void bindElement(Element& e, Element& root, Element* fallback, const std::string& source) {
    for (auto& c : e.components()) {
        if (auto* b = dynamic_cast<Button*>(c.get()))
            bindList(*b, "onClick", b->onClick, root, fallback, source, [] { return std::string(); });
        if (auto* k = dynamic_cast<BackKey*>(c.get()))
            bindList(*k, "onBack", k->onBack, root, fallback, source, [] { return std::string(); });
        if (auto* t = dynamic_cast<Toggle*>(c.get()))
            bindList(*t, "onValueChanged", t->onValueChanged, root, fallback, source,
                     [](bool on) { return std::string(on ? "true" : "false"); });
        if (auto* i = dynamic_cast<InputField*>(c.get())) {
            auto text = [](const std::string& s) { return s; };
            bindList(*i, "onValueChanged", i->onValueChanged, root, fallback, source, text);
            bindList(*i, "onEndEdit", i->onEndEdit, root, fallback, source, text);
        }
    }
    for (auto& ch : e.children()) bindElement(*ch, root, fallback, source);
}

}  // namespace

// Calls apply, which calls back here for each child. The caller owns the returned element, which
// has no parent yet.
std::unique_ptr<Element> LayoutBuilder::build(const nlohmann::json& node, const std::string& source) const {
    if (!node.is_object() || !node.contains("name"))
        throw LayoutError(source + ": every node needs a \"name\"");
    auto e = std::make_unique<Element>(node["name"].get<std::string>());
    apply(*e, node, source);
    return e;
}

void LayoutBuilder::apply(Element& e, const nlohmann::json& node, const std::string& source) const {
    // An absent "active" means true, whereas the other absent settings keep the element's current
    // values.
    e.setActive(node.value("active", true));
    e.position = vecParam(node, "pos", e.position);
    Vec3 size = vecParam(node, "size", {e.size.x, e.size.y, 0});
    e.size = {size.x, size.y};
    e.scale = vecParam(node, "scale", e.scale);
    e.rotation = node.value("rot", e.rotation);
    if (auto it = node.find("components"); it != node.end()) {
        for (auto& entry : *it) {
            std::string type = entry.value("type", "");
            std::unique_ptr<Component> c;
            try {
                c = registry_.create(type);
            } catch (const LayoutError& err) {
                // Rethrown to add the source and element name, so that the message shows which
                // node asked for the type.
                throw LayoutError(source + ": '" + e.name() + "': " + err.what());
            }
            // Parameters go in before attaching, so they are in place by the time the component
            // can be woken. The whole entry is kept, including lists such as "onClick" that
            // bindList reads later.
            c->setParams(entry);
            e.attach(std::move(c));
        }
    }
    if (auto it = node.find("children"); it != node.end())
        for (auto& child : *it) e.addChild(build(child, source));
}

void bindControls(Element& root, Element* fallback, const std::string& source) {
    bindElement(root, root, fallback, source);
}

nlohmann::json readJsonFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw LayoutError("cannot open '" + path + "'");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::exception& e) {
        // Parse errors become LayoutError naming the path, so callers handle one type for both an
        // unreadable and a malformed file. An empty file ends up here too.
        throw LayoutError("'" + path + "' is not valid JSON: " + e.what());
    }
}

}  // namespace engine
