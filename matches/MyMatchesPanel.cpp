/*
 * Fills a list with the player's recent finished matches, one prefab row each, and lets a row
 * replay or export its match. Enabling the panel rereads the index into shown_ and rebuilds the
 * rows from it. The index supplies only what a row displays; a tap looks the full match up in the
 * journal by its resultUtc, so a listed match may turn out to be gone.
 */
#include "matches/MyMatchesPanel.h"

#include <filesystem>
#include <stdexcept>

#include "core/Format.h"
#include "core/LocalTime.h"
#include "core/Services.h"
#include "engine/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "matches/JournalSwitch.h"
#include "matches/MatchExport.h"
#include "matches/MatchReplay.h"
#include "matches/MatchWords.h"
#include "matches/ReplayControls.h"
#include "platform/DeviceServices.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "ui/ToastPopUpManager.h"

namespace matches {

namespace {
constexpr const char* kRowPrefab = "MatchRow";
constexpr int kAvatars = 10;
constexpr const char* kGone = "This match's record is no longer kept: newer matches took its place";

// A row lacking the named element or its Text is left as it is, so a changed prefab loses a field
// rather than crashing.
void setText(engine::Element& row, const char* name, const std::string& text) {
    auto* e = row.find(name);
    if (auto* t = e ? e->getComponent<engine::Text>() : nullptr) t->setFitted(text);
}

void onTap(engine::Element& row, const char* name, std::function<void()> fn) {
    auto* e = row.find(name);
    if (auto* b = e ? e->getComponent<engine::Button>() : nullptr) b->onClick.add(std::move(fn));
}

// Falls back to picture 0 unless the text parses to 0 through kAvatars - 1: "7" gives avatars/7,
// while "12" gives avatars/0.
std::string avatarSprite(const std::string& picture) {
    auto k = core::parseInt(picture);
    return "avatars/" + std::to_string(k && *k >= 0 && *k < kAvatars ? *k : 0);
}
}  // namespace

void MyMatchesPanel::Awake() {
    content_ = &refElement("Content");
    empty_ = &refElement("EmptyText");
    switchLabel_ = &ref<engine::Text>("SwitchLabel");
    bindHandler("OnMatchRecordSwitchClick", [this](const std::string&) {
        JournalSwitch::setOn(!JournalSwitch::on());
        showSwitch();
    });
}

void MyMatchesPanel::OnEnable() {
    showSwitch();
    fill();
}

void MyMatchesPanel::showSwitch() {
    switchLabel_->text = JournalSwitch::on() ? "Match record: On" : "Match record: Off";
}

// Old rows go first, since instantiate adds to whatever content_ holds. An empty index path counts
// as no matches and brings up the empty text.
void MyMatchesPanel::fill() {
    for (auto& row : content_->children()) row->destroy();
    auto index = JournalSwitch::indexFile();
    shown_ = index.empty() ? std::vector<IndexedMatch>{} : MatchIndex::read(index, core::prefs().getString("User_ID"), kShown);
    empty_->setActive(shown_.empty());
    auto& stage = engine::Stage::current();
    auto prefab = stage.prefab(kRowPrefab);
    for (std::size_t i = 0; i < shown_.size(); ++i) fillRow(stage.instantiate(prefab, *content_), shown_[i]);
}

void MyMatchesPanel::fillRow(engine::Element& row, const IndexedMatch& m) {
    auto words = matchWords(m);
    setText(row, "Opponent", m.opponentName.empty() ? std::string("Opponent") : m.opponentName);
    setText(row, "Table", words.table);
    setText(row, "Result", words.result);
    if (auto* e = row.find("Result"))
        if (auto* t = e->getComponent<engine::Text>()) t->color = words.won ? engine::Color{1, 0.79f, 0.16f, 1} : engine::Color{0.94f, 0.6f, 0.6f, 1};
    // When the UTC text can't be converted to local time, the row shows it unconverted instead of
    // a blank.
    auto local = core::localFromUtc(m.resultUtc, core::device().twelveHourClock());
    std::string when = local ? local->date + "  " + local->time : m.resultUtc;
    // The escaped bytes are a middle dot in UTF-8. With points "96–86" the line ends in "·  points
    // 96–86"; without points it is the time alone.
    setText(row, "When", words.points.empty() ? when : when + "  \xC2\xB7  points " + words.points);
    if (auto* e = row.find("Avatar/Picture"))
        if (auto* img = e->getComponent<engine::Image>()) img->sprite = avatarSprite(m.opponentPicture);
    // Both handlers capture a copy of the match, because the next fill() replaces shown_ and a
    // reference into it would dangle.
    onTap(row, "Replay", [this, m] { replay(m); });
    onTap(row, "Export", [this, m] { exportFor(m); });
}

void MyMatchesPanel::replay(const IndexedMatch& m) {
    auto match = findMatch(JournalSwitch::file(), m.resultUtc);
    if (!match) return ui::ToastPopUpManager::PopUp(kGone);
    MatchReplay::Hooks hooks;
    // The bar is looked up for each caption rather than captured, as it may not exist yet or may
    // already be destroyed.
    hooks.caption = [](const std::string& text) {
        if (auto* bar = ReplayControls::Instance) bar->showCaption(text);
    };
    MatchReplay::begin(std::move(*match), std::move(hooks));
}

void MyMatchesPanel::exportFor(const IndexedMatch& m) {
    auto match = findMatch(JournalSwitch::file(), m.resultUtc);
    if (!match) return ui::ToastPopUpManager::PopUp(kGone);
    try {
        // A journal path without a directory has an empty parent, so the export then goes to the
        // current folder, ".".
        auto folder = std::filesystem::path(JournalSwitch::file()).parent_path().string();
        auto file = exportMatch(*match, folder.empty() ? "." : folder, core::prefs().getString("Token"));
        platform::log::info("match record saved for support: {}", file);
        ui::ToastPopUpManager::PopUp("Saved for support: " + file);
        core::device().share("Tablorix Ludo match record", file);
    } catch (const std::runtime_error& e) {
        platform::log::warn("{}", e.what());
        ui::ToastPopUpManager::PopUp("The match record could not be saved");
    }
}

}  // namespace matches
