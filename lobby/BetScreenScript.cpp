/*
 * Fetches the stake table once on start and builds one row per entry under betParent, each filled
 * by its own BetScript. A failed request or a body without an array of rows leaves the table as it
 * was.
 */
#include "lobby/BetScreenScript.h"

#include "core/Backend.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "engine/Params.h"
#include "engine/Stage.h"
#include "lobby/BetScript.h"

namespace lobby {

void BetScreenScript::Awake() {
    betRowTemplate = params().value("betRowTemplate", "BetRow");
    betParent = &refElement("betParent");
}

void BetScreenScript::Start() { StartCoroutine(LudoTable()); }

engine::Routine BetScreenScript::LudoTable() {
    auto res = co_await core::Backend::get(core::endpoints::LudoTable);
    if (!res.ok) co_return;
    auto body = core::parseJson(res.body);
    SetBetData(core::jsonData(body));
}

void BetScreenScript::SetBetData(const nlohmann::json& rows) {
    if (!rows.is_array()) return;
    auto& stage = engine::Stage::current();
    auto prefab = stage.prefab(betRowTemplate);
    for (auto& row : rows) {
        const auto& amount = row.is_object() && row.contains("amount") ? row["amount"] : nlohmann::json();
        // Only a numeric zero counts as free; a missing amount or a quoted "0" does not, so such a
        // row is skipped while IsAbletoShowAddCash is false.
        bool free = amount.is_number() && amount == 0;
        if (!core::GlobalVariables::IsAbletoShowAddCash && !free) continue;
        auto* bet = stage.instantiate(prefab, *betParent).getComponentInChildren<BetScript>();
        if (!bet) throw engine::LayoutError("prefab " + betRowTemplate + " lacks a BetScript");
        bet->Fill(row, free);
    }
}

}  // namespace lobby
