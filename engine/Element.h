#pragma once
// A named node of the scene tree: transform, active flag, children and components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Component;
class Element;

// A reference that notices when its element is gone.
class WeakElement {
public:
    WeakElement() = default;
    explicit WeakElement(std::weak_ptr<Element*> p) : p_(std::move(p)) {}
    Element* get() const {
        auto s = p_.lock();
        return s ? *s : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::weak_ptr<Element*> p_;
};

class Element {
public:
    explicit Element(std::string name);
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Element* parent() const { return parent_; }
    Element& root();
    const std::vector<std::unique_ptr<Element>>& children() const { return children_; }
    Element* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    std::size_t childIndex() const;

    Element& addChild(std::unique_ptr<Element> child);
    Element& createChild(std::string name);
    std::unique_ptr<Element> detachChild(Element& child);
    void setParent(Element& newParent);

    // "a/b/c" from this element; "**/name" finds the first element of that name below it, and
    // steps may mix: "**/Panel/**/Name" is the first Name inside the first Panel.
    Element* find(std::string_view path);
    Element* findDeep(std::string_view name);
    std::string path() const;  // names from the root, joined by '/'

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Transform: local position (centre, relative to the parent's centre, y up), rotation in
    // degrees about the axis facing the viewer (counter-clockwise), scale, and size.
    Vec3 position;
    float rotation = 0;
    Vec3 scale{1, 1, 1};
    Vec2 size;
    Vec3 worldPosition() const;
    Vec3 worldScale() const;

    template <typename T, typename... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);
    template <typename T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Destruction is deferred to the end of the frame, like the engines this models.
    void destroy();
    bool pendingDestroy() const { return pendingDestroy_; }
    bool destroyedOrPending() const;
    static std::vector<WeakElement> takePendingDestroys();

    WeakElement weak() const { return WeakElement{self_}; }

    // Set once the tree this element belongs to has been woken; components added from then
    // on are woken at once.
    bool live() const { return live_; }
    void wake();        // Awake, then OnEnable where active, for every component below not yet awake
    void teardown();    // OnDisable where active and OnDestroy for every component below

private:
    void propagateActive(bool nowActive);
    void setLive();

    std::string name_;
    Element* parent_ = nullptr;
    std::vector<std::unique_ptr<Element>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool live_ = false;
    bool tornDown_ = false;
    std::shared_ptr<Element*> self_;
};

}  // namespace engine
