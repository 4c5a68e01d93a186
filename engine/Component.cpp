/*
 * Carries out the shared behaviour of components. Routines and repeating calls go to the current
 * scheduler with the component as owner, which is how they are later stopped together. Element
 * lookups all end in findPath, so a missing one throws with the component's own path in the
 * message.
 */
#include "engine/Component.h"

#include "engine/Params.h"
#include "engine/Scheduler.h"
#include "platform/Log.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

const Params& Component::params() const {
    static const Params none;
    return params_ ? *params_ : none;
}

void Component::setParams(Params p) {
    params_ = std::make_unique<Params>(std::move(p));
    applyParams();
}

Scheduler& Component::scheduler() const { return Scheduler::current(); }

void Component::setEnabled(bool on) {
    // While the element is missing, not live or inactive, only the flag changes and no callback
    // runs. enableNotified keeps OnEnable and OnDisable in pairs; it is set before the callback,
    // so an OnEnable that disables its own component still gets its OnDisable.
    if (enabled_ == on) return;
    enabled_ = on;
    if (!element_ || !element_->live() || !element_->activeInHierarchy()) return;
    if (on && !enableNotified) {
        enableNotified = true;
        OnEnable();
    } else if (!on && enableNotified) {
        enableNotified = false;
        OnDisable();
    }
}

void Component::StartCoroutine(Routine r) {
    if (!isActiveAndEnabled()) {  // an inactive element runs no routines
        platform::log::warn("routine not started: {} is inactive", describe());
        return;
    }
    scheduler().start(std::move(r), this);
}

void Component::StopAllCoroutines() { scheduler().stopOwned(this); }

void Component::InvokeRepeating(double first, double period, std::function<void()> action) {
    scheduler().repeat(this, first, period, std::move(action));
}

void Component::CancelInvoke() { scheduler().cancelOwned(this); }

const Component::Handler* Component::handler(const std::string& name) const {
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

std::string Component::describe() const {
    return "component on '" + (element_ ? element_->path() : std::string("?")) + "'";
}

Element& Component::findPath(const std::string& path) const {
    Element* found = nullptr;
    // "./a/b" looks up "a/b" from this component's own element; other paths start at the root.
    if (path.starts_with("./")) found = element_->find(path.substr(2));
    else found = element_->root().find(path);
    if (!found) throw LayoutError(describe() + ": missing element '" + path + "'");
    return *found;
}

Element& Component::refElement(const std::string& field) const {
    auto it = params().find(field);
    // A parameter that is not a string counts as absent, so the field's name is searched for
    // instead.
    if (it != params().end() && it->is_string()) return findPath(it->get<std::string>());
    return findPath("**/" + field);
}

}  // namespace engine
