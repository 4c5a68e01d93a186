/*
 * Load asks the league server which league the user is in, then fetches the list and builds a row
 * per league. The order matters, because addRow compares each league with info to mark the joined
 * one. A tap on a join button runs Join, which posts the choice and, on success, marks that row
 * and hides the other join buttons. Both paths share hasJoined, allLeagues and mineIs, which every
 * load resets, while loads_ and joining_ keep overlapping coroutines apart.
 */
#include "social/League.h"

#include <nlohmann/json.hpp>

#include "core/Backend.h"
#include "core/BoundedList.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "core/Settings.h"
#include "engine/Params.h"
#include "engine/Stage.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "ui/ToastPopUpManager.h"

namespace social {

namespace {

// League server calls: no authorisation; failures are handled where they are awaited.
constexpr core::Endpoint kLeagueCheck{"leagueCheck", core::RequestForm::PostForm, false, ""};
constexpr core::Endpoint kLeagues{"league", core::RequestForm::Get, false, ""};
constexpr core::Endpoint kLeagueJoin{"leagueJoin", core::RequestForm::PostForm, false, ""};

std::string leagueUrl(const core::Endpoint& e) {
    // Base and path are joined as they are, so the setting has to end with whatever separator the
    // path needs.
    return core::GlobalVariables::settings().leagueUrl + std::string(e.path);
}

std::optional<Leagueinfo> fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto number = [&](const char* key) { return core::parseInt(core::jsonText(j, key)); };
    auto id = number("id"), participants = number("participants"), amount = number("amount"), duration = number("duration");
    // Tests whether a number was read, not its value: an amount of 0 is accepted. The name is not
    // checked.
    if (!id || !participants || !amount || !duration) return std::nullopt;
    return Leagueinfo{*id, *participants, *amount, core::jsonText(j, "name"), *duration};
}

}  // namespace

std::optional<Leagueinfo> readLeague(const std::string& text) {
    return fromJson(core::parseJson(text));
}

void League::applyParams() { sets = params().value("sets", sets); }

void League::Awake() {
    container = &refElement("container");
    // Loading starts through this named handler; Awake itself fetches nothing.
    bindHandler("GetLeague", [this](const std::string&) { GetLeague(); });
}

// Hiding the screen stops a join under way; the next load shows what the server has.
void League::OnDisable() { joining_ = false; }

void League::GetLeague() { StartCoroutine(Load()); }

engine::Routine League::Load() {
    // If a second call comes while the first waits, the first holds 1 and the counter reads 2, so
    // the first ends when it resumes and adds no rows to the second's list.
    int load = ++loads_;  // a newer load replaces this one
    for (auto& row : container->children()) row->destroy();
    // These hold raw pointers into the rows just destroyed, so they are emptied before the first
    // wait lets other code run.
    allLeagues.clear();
    hasJoined = false;
    mineIs = nullptr;

    auto checkRequest = platform::HttpRequest::form(leagueUrl(kLeagueCheck), {{"userId", core::prefs().getString("User")}});
    auto check = co_await core::Backend::send(kLeagueCheck, std::move(checkRequest));
    if (load != loads_) co_return;
    platform::log::error("{}", core::logExcerpt(check.body));
    // An empty answer, a failed check or an answer that is no league: none joined.
    info = check.ok && !check.body.empty() ? readLeague(check.body) : std::nullopt;

    auto all = co_await core::Backend::send(kLeagues, platform::HttpRequest::get(leagueUrl(kLeagues)));
    // The old rows are already gone, so a failed list request leaves the container empty.
    if (load != loads_ || !all.ok) co_return;
    auto body = core::parseListAnswer(all.body, "league list");
    if (!body.is_object() || !body.contains("response_data") || !body["response_data"].is_array()) co_return;
    core::addListed(body["response_data"], "league list", [this](const nlohmann::json& entry) {
        auto l = fromJson(entry);
        if (l) addRow(*l);
        return l.has_value();
    });
    // Has to wait for the whole list, since the joined league may come after rows that already
    // show a join button. With leagues 3, 5 and 9 and league 5 joined, allLeagues holds the rows
    // of 3 and 9; those lose their buttons and row 5 keeps its "Joined".
    if (!hasJoined) co_return;
    for (auto* row : allLeagues)
        if (auto* join = row->child(4)) join->setActive(false);
}

engine::Text& League::caption(engine::Element& button) {
    auto* first = button.child(0);
    auto* text = first ? first->getComponent<engine::Text>() : nullptr;
    if (!text) throw engine::LayoutError("league row: the join button needs a caption text");
    return *text;
}

void League::addRow(const Leagueinfo& l) {
    auto& stage = engine::Stage::current();
    auto& row = stage.instantiate(stage.prefab(sets), *container);
    row.scale = {1, 1, 1};
    // The order matches children 0 to 3 of the row prefab. countJoined relies on the participants
    // being child 1.
    const std::string texts[] = {l.name, std::to_string(l.participants), std::to_string(l.amount), std::to_string(l.duration)};
    for (int i = 0; i < 4; ++i) {
        auto* box = row.child(i);
        auto* text = box && box->child(0) ? box->child(0)->getComponent<engine::Text>() : nullptr;
        if (!text) throw engine::LayoutError("league row: child " + std::to_string(i) + " needs a text as its first child");
        text->setFitted(texts[i]);
    }
    auto* join = row.child(4);
    auto* button = join ? join->getComponent<engine::Button>() : nullptr;
    if (!button) throw engine::LayoutError("league row: child 4 must be the join button");
    // The handler outlives l, which refers to a local of the list callback, so it captures a copy
    // of the id.
    int id = l.id;
    button->onClick.add("JoinLeague", std::to_string(id), [this, id, join] { JoinLeague(id, *join); });
    if (info && info->id == l.id) {
        button->interactable = false;
        caption(*join).text = "Joined";
        hasJoined = true;
    } else {
        // Only rows not joined at load time are kept here, as the ones whose buttons may have to
        // be hidden later.
        allLeagues.push_back(&row);
    }
}

void League::JoinLeague(int id, engine::Element& button) {
    // One join at a time: the tapped button is disabled in Join, but those of the other rows still
    // react while the request is under way.
    if (joining_ || hasJoined) return;
    StartCoroutine(Join(id, &button));
}

engine::Routine League::Join(int id, engine::Element* button) {
    joining_ = true;
    auto* control = button->getComponent<engine::Button>();
    control->interactable = false;
    // A new load can destroy this row during the request, which would leave button and control
    // dangling.
    auto target = button->weak();
    auto request = platform::HttpRequest::form(leagueUrl(kLeagueJoin),
                                               {{"userId", core::prefs().getString("User")}, {"leagueId", std::to_string(id)}});
    auto res = co_await core::Backend::send(kLeagueJoin, std::move(request));
    // Cleared before the checks below, so that neither a vanished row nor a failed answer blocks
    // the next attempt.
    joining_ = false;
    if (!target) co_return;
    if (!res.ok) {
        // Join disabled the button before sending; a failure gives it back for another try.
        control->interactable = true;
        ui::ToastPopUpManager::PopUp("Could not join the league, please try again");
        co_return;
    }
    DeactivateMe(*button);
    countJoined(*button);
}

// The server took the player in: the row's player count includes them from now on.
void League::countJoined(engine::Element& button) {
    auto* row = button.parent();
    auto* box = row ? row->child(1) : nullptr;
    auto* text = box && box->child(0) ? box->child(0)->getComponent<engine::Text>() : nullptr;
    if (!text) return;
    // "12" becomes "13"; a text that is no number stays as it is.
    if (auto n = core::parseInt(text->text)) text->text = std::to_string(*n + 1);
}

void League::DeactivateMe(engine::Element& obj) {
    mineIs = &obj;
    if (auto* b = obj.getComponent<engine::Button>()) b->interactable = false;
    caption(obj).text = "Joined";
    hasJoined = true;
    // After a join, allLeagues still contains the row just joined, so its own button is left out
    // by comparison and stays visible with the new caption.
    for (auto* row : allLeagues)
        if (auto* join = row->child(4); join && join != &obj) join->setActive(false);
}

}  // namespace social
