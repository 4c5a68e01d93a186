#pragma once
// Multicast event. Each listener may carry the name of the handler it calls, so that
// automation can press a control by the handler it is bound to.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    struct Listener {
        std::uint64_t id;
        std::string handler;  // empty for anonymous listeners
        std::string arg;
        Fn fn;
    };

    std::uint64_t add(Fn fn) { return add("", "", std::move(fn)); }
    std::uint64_t add(std::string handler, std::string arg, Fn fn) {
        listeners_.push_back({++lastId_, std::move(handler), std::move(arg), std::move(fn)});
        return lastId_;
    }
    void remove(std::uint64_t id) { std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; }); }
    void removeAll() { listeners_.clear(); }

    // Calls a snapshot, so listeners may add or remove listeners while it runs.
    void invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& l : snapshot) l.fn(args...);
    }

    bool bindsHandler(const std::string& handler, const std::string& arg = "") const {
        for (auto& l : listeners_)
            if (l.handler == handler && (arg.empty() || l.arg == arg)) return true;
        return false;
    }
    const std::vector<Listener>& listeners() const { return listeners_; }

private:
    std::vector<Listener> listeners_;
    std::uint64_t lastId_ = 0;
};

}  // namespace engine
