/*
 * Implements the scene tree: ownership, lookup, activity and the life cycle of components. A
 * parent owns its children, and a tree built asleep is started by wake(), after which additions
 * wake on arrival. Changes of activity run down through propagateActive, with enableNotified on
 * each component preventing repeated callbacks. destroy() merely queues an element; teardown()
 * sends the final callbacks, at the latest from the destructor.
 */
#include "engine/Element.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/Component.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {
// Visits a parent before its children. The loop goes by index and rereads the size, because fn may
// append children while it runs.
void forEachBelow(Element& e, const std::function<void(Element&)>& fn) {
    fn(e);
    for (std::size_t i = 0; i < e.children().size(); ++i) forEachBelow(*e.children()[i], fn);
}

void stopOwnedWork(Component& c) {
    // Trees can be torn down when no scheduler exists, and then there is nothing to stop.
    if (!Scheduler::hasCurrent()) return;
    Scheduler::current().stopOwned(&c);
    Scheduler::current().cancelOwned(&c);
}
}  // namespace

Element::Element(std::string name) : name_(std::move(name)), self_(std::make_shared<Element*>(this)) {}

Element::~Element() {
    // Runs first, so that the last callbacks still find the children, the components and working
    // weak references.
    teardown();
    *self_ = nullptr;
    children_.clear();
    components_.clear();
}

Element& Element::root() {
    Element* e = this;
    while (e->parent_) e = e->parent_;
    return *e;
}

// A root also gives 0, so the result alone does not tell it from a first child.
std::size_t Element::childIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return i;
    return 0;
}

Element& Element::addChild(std::unique_ptr<Element> child) {
    Element& ref = *child;
    // Must be read before the new parent is set, since an inactive parent changes the answer.
    bool wasActive = child->activeInHierarchy();
    child->parent_ = this;
    children_.push_back(std::move(child));
    if (live_ && !ref.live_) {
        ref.wake();
    } else if (ref.live_ && wasActive != ref.activeInHierarchy()) {
        ref.propagateActive(ref.activeInHierarchy());
    }
    return ref;
}

Element& Element::createChild(std::string name) { return addChild(std::make_unique<Element>(std::move(name))); }

// The detached element stays live and gets no callbacks. The result is null if child is not a
// direct child.
std::unique_ptr<Element> Element::detachChild(Element& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    auto owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

// A root stays where it is, because no parent holds the ownership to pass on. The element becomes
// the last child and keeps its local transform, so its world position may change.
void Element::setParent(Element& newParent) {
    if (!parent_ || parent_ == &newParent) return;
    bool wasActive = activeInHierarchy();
    auto owned = parent_->detachChild(*this);
    owned->parent_ = &newParent;
    newParent.children_.push_back(std::move(owned));
    if (newParent.live_ && !live_) wake();
    else if (live_ && wasActive != activeInHierarchy()) propagateActive(activeInHierarchy());
}

Element* Element::find(std::string_view path) {
    Element* at = this;
    while (!path.empty() && at) {
        // "**/" finds the next name at any depth below; several may follow one another.
        bool deep = path.starts_with("**/");
        if (deep) path.remove_prefix(3);
        auto slash = path.find('/');
        auto part = path.substr(0, slash);
        Element* next = nullptr;
        if (deep) {
            next = at->findDeep(part);
        } else {
            for (auto& c : at->children_)
                if (c->name_ == part) { next = c.get(); break; }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

// Searches a child's whole subtree before its next sibling, so a deep match under the first child
// wins over a direct second child.
Element* Element::findDeep(std::string_view name) {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (auto* f = c->findDeep(name)) return f;
    }
    return nullptr;
}

// Leaves out the root's name, so the result suits a find() from the root: Title in Panel below the
// root gives "Panel/Title". The root itself gives its own name.
std::string Element::path() const {
    if (!parent_) return name_;
    std::string p = name_;
    for (const Element* e = parent_; e && e->parent_; e = e->parent_) p = e->name_ + "/" + p;
    return p;
}

bool Element::activeInHierarchy() const {
    for (const Element* e = this; e; e = e->parent_)
        if (!e->activeSelf_) return false;
    return true;
}

void Element::setActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    // Below an inactive ancestor both values are false, so the flag is stored and no callback
    // runs.
    if (live_ && was != now) propagateActive(now);
}

void Element::propagateActive(bool nowActive) {
    if (!live_ || tornDown_) return;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (nowActive && c.enabled() && !c.enableNotified) {
            c.enableNotified = true;
            c.OnEnable();
        } else if (!nowActive && c.enableNotified) {
            c.enableNotified = false;
            c.OnDisable();
            // Comes after OnDisable so that a repeating call started there is stopped too.
            stopOwnedWork(c);
        }
    }
    // A child switched off itself is inactive before and after, so its subtree needs no news.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->propagateActive(nowActive);
}

Vec3 Element::worldScale() const {
    Vec3 s = scale;
    for (const Element* e = parent_; e; e = e->parent_) s = {s.x * e->scale.x, s.y * e->scale.y, s.z * e->scale.z};
    return s;
}

Vec3 Element::worldPosition() const {
    // One walk up: each ancestor scales what lies below it and adds its own position.
    Vec3 p = position;
    // A child at x 10 under a parent at x 100 with scale 2 lies at 100 + 10 * 2 = 120. Rotation
    // plays no part.
    for (const Element* e = parent_; e; e = e->parent_)
        p = {e->position.x + p.x * e->scale.x, e->position.y + p.y * e->scale.y, e->position.z + p.z * e->scale.z};
    return p;
}

Component& Element::attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    ref.attachTo(*this);
    components_.push_back(std::move(component));
    if (live_) {
        ref.awake = true;
        ref.Awake();
        // Checked after Awake, which may have disabled the component or its element.
        if (activeInHierarchy() && ref.enabled() && !ref.enableNotified) {
            ref.enableNotified = true;
            ref.OnEnable();
        }
    }
    return ref;
}

namespace {
// Holds weak references, so an element deleted before the list is processed reads as null instead
// of dangling.
std::vector<WeakElement>& pendingDestroys() {
    static std::vector<WeakElement> list;
    return list;
}
}  // namespace

void Element::destroy() {
    if (pendingDestroy_) return;
    pendingDestroy_ = true;
    pendingDestroys().push_back(weak());
}

// Leaves an empty list behind, so requests made while the taken ones are processed wait for the
// next call.
std::vector<WeakElement> Element::takePendingDestroys() { return std::exchange(pendingDestroys(), {}); }

bool Element::destroyedOrPending() const {
    for (const Element* e = this; e; e = e->parent_)
        if (e->pendingDestroy_ || e->tornDown_) return true;
    return false;
}

void Element::setLive() {
    forEachBelow(*this, [](Element& e) { e.live_ = true; });
}

void Element::wake() {
    std::vector<Component*> fresh;
    forEachBelow(*this, [&](Element& e) {
        for (auto& c : e.components_)
            if (!c->awake) fresh.push_back(c.get());
    });
    // The collected components get Awake before OnEnable runs below, so an OnEnable can rely on
    // what their Awake set up.
    for (auto* c : fresh) {
        if (c->awake) continue;  // woken meanwhile, e.g. moved into a live tree by an Awake
        c->awake = true;
        c->Awake();
    }
    setLive();
    forEachBelow(*this, [](Element& e) {
        if (!e.activeInHierarchy()) return;
        for (std::size_t i = 0; i < e.components_.size(); ++i) {
            Component& c = *e.components_[i];
            if (c.enabled() && !c.enableNotified) {
                c.enableNotified = true;
                c.OnEnable();
            }
        }
    });
}

void Element::teardown() {
    if (tornDown_) return;
    std::vector<Element*> all;
    forEachBelow(*this, [&](Element& e) {
        if (!e.tornDown_) all.push_back(&e);
    });
    // Two passes: OnDisable goes through the whole subtree before the first OnDestroy, so no
    // component is disabled after a neighbour was destroyed.
    for (auto* e : all)
        for (auto& c : e->components_)
            if (c->enableNotified) {
                c->enableNotified = false;
                c->OnDisable();
            }
    for (auto* e : all) {
        e->tornDown_ = true;
        for (auto& c : e->components_) {
            if (c->awake) c->OnDestroy();
            stopOwnedWork(*c);
        }
    }
}

}  // namespace engine
