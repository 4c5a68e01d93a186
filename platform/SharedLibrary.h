#pragma once
// A shared library opened at run time, for a dependency only some runs need: a headless run then
// never maps the sound mixer or the notification service, nor the libraries they bring along.

#include <string>

namespace platform {

class SharedLibrary {
public:
    // Opens `soname` with its symbols bound at once; empty when it cannot be opened (error() says why).
    explicit SharedLibrary(const std::string& soname);
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&&) = delete;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    // Points `fn` at the library's function `name` (searched in its dependencies too); false,
    // with error() set, when there is none.
    template <typename F>
    bool bind(F*& fn, const char* name) {
        fn = reinterpret_cast<F*>(lookup(name));
        return fn != nullptr;
    }

private:
    void* lookup(const char* name);
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace platform
