#pragma once
// Texts first in, first out, kept one after another in one buffer: a queue of many short texts
// allocates nothing a text once the buffer has grown to its depth.

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

class TextQueue {
public:
    void push(std::string_view text);
    // The oldest text; valid until the next push or pop. Not on an empty queue.
    std::string_view front() const;
    void pop();
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    using Length = std::uint32_t;  // before each text, in the machine's order
    std::string bytes_;
    std::size_t head_ = 0;  // where the oldest text's length starts
    std::size_t count_ = 0;
};

}  // namespace core
