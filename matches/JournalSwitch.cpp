/*
 * Starts and stops the match journal and its index of finished matches as a pair, at one
 * remembered path, by the player's stored preference or a file chosen outright.
 */
#include "matches/JournalSwitch.h"

#include <stdexcept>

#include "core/MatchJournal.h"
#include "core/Services.h"
#include "matches/MatchIndex.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace matches {

namespace {
std::string& place() {
    static std::string f;
    return f;
}

void open() {
    // The journal opens first: if that throws, the index is not set following a journal that isn't
    // kept.
    core::MatchJournal::open(place());
    MatchIndex::follow(MatchIndex::fileFor(place()));
}
}  // namespace

void JournalSwitch::start(const std::string& file, bool chosen) {
    place() = file;
    if (chosen || core::prefs().getInt(kOffKey, 0) == 0) open();
}

void JournalSwitch::stop() {
    MatchIndex::stop();
    core::MatchJournal::close();
}

bool JournalSwitch::on() { return !core::MatchJournal::file().empty(); }

void JournalSwitch::setOn(bool on) {
    core::prefs().setInt(kOffKey, on ? 0 : 1);
    // The choice is stored before this check, so it is kept even when no path is set or opening
    // fails.
    if (on == JournalSwitch::on() || place().empty()) return;
    if (!on) return stop();
    try {
        open();
    } catch (const std::runtime_error& e) {
        platform::log::warn("the match journal cannot be kept: {}", e.what());
    }
}

const std::string& JournalSwitch::file() { return place(); }

std::string JournalSwitch::indexFile() { return place().empty() ? std::string() : MatchIndex::fileFor(place()); }

}  // namespace matches
