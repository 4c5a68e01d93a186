/*
 * Asks the backend whether the add-cash controls may show and carries the answer to the listed
 * elements, the flags in GlobalVariables and freePlayOnly, which AddCashPanel reads before it
 * orders or pays. Awake has to run first: it fills the element pointers and the stored offset that
 * ApplyAnswer and setOffsetMin work with. When the controls are hidden, the profile panel is
 * reshaped as well.
 */
#include "wallet/AddCashDisplay.h"

#include "core/Backend.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "engine/Params.h"
#include "platform/PreferenceStore.h"
#include "ui/LayoutRefs.h"
#include "ui/ToastPopUpManager.h"
#include "wallet/Wallet.h"

namespace wallet {

using core::GlobalVariables;

void AddCashDisplay::Awake() {
    instance = this;
    ObjectToHide = ui::refList(*this, "ObjectToHide");
    transaction_successPanel = &refElement("transaction_successPanel");
    editProfilePanel = &refElement("editProfilePanel");
    auto offset = params().value("editProfileOffsetMin", nlohmann::json::array({0, 0}));
    offsetMinX = offset.at(0).get<float>();
    offsetMinY = offset.at(1).get<float>();
    bindHandler("OnCloseTransectionSuccess", [this](const std::string&) { OnCloseTransectionSuccess(); });
    StartCoroutine(CheckAddCash());
}

void AddCashDisplay::OnDestroy() {
    // A newer instance may have taken the slot in its own Awake, so only this one's entry is
    // cleared.
    if (instance == this) instance = nullptr;
}

engine::Routine AddCashDisplay::CheckAddCash() {
    auto res = co_await core::Backend::get(core::endpoints::AddCashButtonDisplay);
    if (res.ok) {
        auto body = core::parseJson(res.body);
        ApplyAnswer(core::jsonText(core::jsonData(body), "add_cash_button_display"));
        co_return;
    }
    // The toast was shown by the call; one retry per menu.
    if (isOnceCalled) co_return;
    isOnceCalled = true;
    // The delayed call can outlive this menu, so it holds a weak handle and starts nothing once
    // the element is gone.
    auto alive = element().weak();
    GlobalVariables::DelayTime(3, [this, alive] {
        if (alive) StartCoroutine(CheckAddCash());
    });
}

void AddCashDisplay::ApplyAnswer(const std::string& display) {
    const auto& freePlayCode = GlobalVariables::settings().freePlayCode;
    // The emptiness check keeps an unset code from matching an empty stored otp.
    bool freePlayLogin = !freePlayCode.empty() && core::prefs().getString("otp") == freePlayCode;
    if (display == "no" || freePlayLogin) {
        freePlayOnly = true;
        GlobalVariables::IsAbletoShowAddCash = false;
        for (auto* e : ObjectToHide) e->setActive(false);
        GlobalVariables::addcashDisplay = false;
        // The horizontal offset takes the former vertical one; the lower edge drops to -1700.
        setOffsetMin(offsetMinY, -1700);
        return;
    }
    // Text other than "yes" or "no" leaves the flags and elements as they are.
    if (display != "yes") return;
    freePlayOnly = false;
    GlobalVariables::IsAbletoShowAddCash = true;
    for (auto* e : ObjectToHide) e->setActive(true);
    GlobalVariables::addcashDisplay = true;
}

// Moves the rectangle's lower-left corner by the change of its offset, the upper-right one staying;
// the children keep their places on the screen.
void AddCashDisplay::setOffsetMin(float x, float y) {
    // From offset (10, -300) to (-300, -1700), dx is -310 and dy is -1400: the size grows by 310
    // and 1400, the position moves by -155 and -700, and the children move back by as much.
    float dx = x - offsetMinX, dy = y - offsetMinY;
    offsetMinX = x;
    offsetMinY = y;
    if (dx == 0 && dy == 0) return;
    auto& panel = *editProfilePanel;
    panel.size.x -= dx;
    panel.size.y -= dy;
    panel.position.x += dx / 2;
    panel.position.y += dy / 2;
    for (std::size_t i = 0; auto* child = panel.child(i); ++i) {
        child->position.x -= dx / 2;
        child->position.y -= dy / 2;
    }
}

void AddCashDisplay::OnCloseTransectionSuccess() {
    transaction_successPanel->setActive(false);
    if (Wallet::instance) Wallet::instance->LogPurchaseEvent();
}

}  // namespace wallet
