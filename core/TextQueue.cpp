#include "core/TextQueue.h"

#include <cstring>
#include <stdexcept>

namespace core {

void TextQueue::push(std::string_view text) {
    if (text.size() > static_cast<Length>(-1)) throw std::length_error("a text too long to queue");
    auto length = static_cast<Length>(text.size());
    bytes_.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes_.append(text);
    ++count_;
}

std::string_view TextQueue::front() const {
    Length length = 0;
    std::memcpy(&length, bytes_.data() + head_, sizeof length);
    return {bytes_.data() + head_ + sizeof length, length};
}

void TextQueue::pop() {
    head_ += sizeof(Length) + front().size();
    if (--count_ == 0) {
        bytes_.clear();
        head_ = 0;
    } else if (head_ > bytes_.size() / 2) {
        // What was read is let go once it is most of the buffer: each byte is moved at most once
        // for each time it was pushed.
        bytes_.erase(0, head_);
        head_ = 0;
    }
}

}  // namespace core
