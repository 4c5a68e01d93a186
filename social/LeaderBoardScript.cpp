/*
 * Showing the screen starts a coroutine that fetches the latest withdrawals and puts one row
 * prefab per usable entry under betParent; hiding it destroys the rows. A row's texts are filled
 * at once, while a picture that has to be downloaded arrives later through a coroutine of its own.
 * Awake must have set the element references before the other steps use them.
 */
#include "social/LeaderBoardScript.h"

#include "core/Backend.h"
#include "core/BoundedList.h"
#include "core/MainMenu.h"
#include "core/Money.h"
#include "core/Format.h"
#include "engine/Params.h"
#include "engine/Pictures.h"
#include "engine/Stage.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "social/LeaderboardCellScript.h"

namespace social {

PictureChoice choosePicture(const nlohmann::json& p) {
    std::string t = p.dump();  // a string keeps its quotes: an empty one is two characters
    // A plain substring test on the dumped text: "uploads/a.png" counts as a picture path.
    if (t.find("image") != std::string::npos || t.find("png") != std::string::npos || t.find("jpg") != std::string::npos)
        return {p.is_string() ? p.get<std::string>() : t, 0};
    // The string "7" dumps as three characters with its quotes and gives avatar 7; text that does
    // not parse as a number falls back to 0.
    if (t.size() > 2) {
        auto n = core::parseInt(p.is_string() ? p.get<std::string>() : t);
        return {"", n.value_or(0)};
    }
    return {"", 0};
}

namespace {

// The server's payout kind as a player says it; an unknown one as the server wrote it.
std::string transferModeText(const std::string& mode) {
    if (mode == "upi") return "to UPI";
    if (mode == "banktransfer") return "to a bank account";
    if (mode == "amazonpay") return "to Amazon Pay";
    return mode.empty() ? "" : "to " + mode;
}

}  // namespace

void LeaderBoardScript::applyParams() { betRowTemplate = params().value("betRowTemplate", betRowTemplate); }

void LeaderBoardScript::Awake() {
    betParent = &refElement("betParent");
    // A layout may leave this out; the pointer then stays null, which is why its uses check it.
    if (params().contains("emptyText")) emptyText_ = &refElement("emptyText");
}

void LeaderBoardScript::OnEnable() {
    // Hidden until an answer is in, so the text shows neither while loading nor after a failed
    // request.
    if (emptyText_) emptyText_->setActive(false);
    StartCoroutine(LastWithdrawals());
}

void LeaderBoardScript::OnDisable() {
    for (auto& row : betParent->children()) row->destroy();
}

engine::Routine LeaderBoardScript::LastWithdrawals() {
    auto res = co_await core::Backend::get(core::endpoints::GetLastWithdrawal);  // a failure shows its toast
    if (!res.ok) co_return;
    auto body = core::parseListAnswer(res.body, "latest withdrawals");
    core::addListed(core::jsonData(body), "latest withdrawals", [this](const nlohmann::json& entry) { return addRow(entry); });
    // Counts the rows really built, so a list whose entries were all refused shows the text too.
    if (emptyText_) emptyText_->setActive(betParent->children().empty());
}

bool LeaderBoardScript::addRow(const nlohmann::json& entry) {
    if (!entry.is_object()) return false;
    auto& stage = engine::Stage::current();
    auto* cell = stage.instantiate(stage.prefab(betRowTemplate), *betParent).getComponentInChildren<LeaderboardCellScript>();
    // A prefab without the cell script is a fault of the layout, not of the entry, so it throws
    // instead of skipping the row.
    if (!cell) throw engine::LayoutError("prefab " + betRowTemplate + " lacks a LeaderboardCellScript");
    // A named null for absent data: user is bound by reference and needs something that lives
    // until the row is filled.
    const nlohmann::json none;
    const auto& user = entry.is_object() && entry.contains("usersData") ? entry["usersData"] : none;
    cell->_transferMode->setFitted(transferModeText(core::jsonText(entry, "transferMode")));
    cell->_amount->setFitted(core::rupees(core::jsonText(entry, "amount")) + " withdrawn");
    cell->_name->setFitted(core::jsonText(user, "name"));
    showPicture(*cell, user.is_object() && user.contains("profile_pic") ? user["profile_pic"] : none);
    return true;
}

void LeaderBoardScript::showPicture(LeaderboardCellScript& cell, const nlohmann::json& profilePic) {
    auto choice = choosePicture(profilePic);
    if (!choice.picturePath.empty()) {
        StartCoroutine(LoadPicture(choice.picturePath, cell._profile_pic));
        return;
    }
    auto* avatars = core::MainMenu::instance;
    engine::Element* avatar = cell._profile_pic->element().parent();
    // Without a menu instance or a parent element the row keeps what its prefab shows.
    if (!avatars || !avatar) return;
    // A number outside the set shows the first avatar.
    if (!avatars->showAvatar(choice.avatar, *avatar)) avatars->showAvatar(0, *avatar);
}

// The path is taken by value because the caller's string is gone by the time the download resumes.
engine::Routine LeaderBoardScript::LoadPicture(std::string path, engine::Image* picture) {
    // The row can be destroyed during the download; the weak reference tells, and picture is
    // touched only while its element exists.
    auto target = picture->element().weak();
    auto res = co_await core::Backend::picture(path);  // a path that leaves the backend is refused
    if (!res.ok || !target) co_return;
    engine::Pictures::put(path, res.body);
    picture->sprite = path;
}

}  // namespace social
