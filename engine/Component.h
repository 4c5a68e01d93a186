#pragma once
// Base of every behaviour attached to an element: lifecycle callbacks, owned routines and
// invocations, handlers bound by name, and element references resolved by path.

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Element.h"
#include "engine/Routine.h"

namespace engine {

class Params;
class Scheduler;

// A programming error in a layout or a component's lookup; names the path.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Component {
public:
    using Handler = std::function<void(const std::string& arg)>;

    Component();  // out of line, as the destructor: Params is complete in Component.cpp only
    virtual ~Component();
    Element& element() const { return *element_; }

    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update(float /*dt*/) {}
    // True while Update moves something every frame: the app's loop then keeps drawing frames
    // instead of waiting for input, a timer or the network.
    virtual bool animates() const { return false; }
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && element_->activeInHierarchy(); }

    // Routines and invocations stop when the element becomes inactive or is destroyed.
    void StartCoroutine(Routine r);
    void StopAllCoroutines();
    void InvokeRepeating(double first, double period, std::function<void()> action);
    void CancelInvoke();

    void bindHandler(const std::string& name, Handler fn) { handlers_[name] = std::move(fn); }
    const Handler* handler(const std::string& name) const;
    const std::map<std::string, Handler>& handlers() const { return handlers_; }

    // The component's settings from its layout (engine/Params.h reads them); none: an empty object.
    const Params& params() const;
    // Layouts set parameters before any component of the tree wakes; components that only read
    // their own parameters do it in applyParams, so no Awake elsewhere can be overwritten by them.
    void setParams(Params p);
    virtual void applyParams() {}

    // Finds an element for a field: the path given by the layout parameter of that name, else
    // "**/field". Paths are relative to the screen root. Missing: LayoutError naming the path.
    Element& refElement(const std::string& field) const;
    template <typename T>
    T& ref(const std::string& field) const {
        Element& e = refElement(field);
        if (auto* t = e.getComponent<T>()) return *t;
        throw LayoutError(describe() + ": element '" + e.path() + "' for '" + field + "' lacks the needed component");
    }
    Element& findPath(const std::string& path) const;  // path from the screen root; throws when missing

    std::string describe() const;

    // Engine bookkeeping.
    void attachTo(Element& e) { element_ = &e; }
    bool awake = false;
    bool started = false;
    bool enableNotified = false;

protected:
    Scheduler& scheduler() const;

private:
    Element* element_ = nullptr;
    bool enabled_ = true;
    std::unique_ptr<Params> params_;  // null until a layout sets some
    std::map<std::string, Handler> handlers_;
};

}  // namespace engine
