#include "core/BoundedList.h"

#include "platform/Log.h"

namespace core {

void logListed(std::string_view what, std::size_t taken, std::size_t skipped, std::size_t ignored) {
    if (skipped > 0) platform::log::warn("{}: {} entries that could not be read were skipped", what, skipped);
    if (ignored > 0) platform::log::warn("{}: {} entries after the {} shown were ignored", what, ignored, taken);
}

}  // namespace core
