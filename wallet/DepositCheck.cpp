#include "wallet/DepositCheck.h"

#include <memory>

#include "core/Backend.h"
#include "core/Format.h"
#include "core/Socket.h"
#include "core/WalletView.h"
#include "platform/Log.h"
#include "ui/ToastPopUpManager.h"
#include "wallet/AddCashPanel.h"
#include "wallet/Wallet.h"

namespace wallet {

using core::Money;

namespace {

bool linkJoined() { return core::Socket::Instance && core::Socket::Instance->Connected() && core::Socket::Instance->joined(); }

std::optional<Money> depositOf(const platform::HttpResponse& wallet) {
    if (!wallet.ok) return std::nullopt;
    auto body = core::parseJson(wallet.body);
    return Money::parse(core::jsonText(core::jsonData(body), "unplayed_amount"));
}

// The gateway's status of the order and the deposited balance now; the wallet read is shown too.
engine::Routine gather(InFlightDeposit d, std::shared_ptr<DepositEvidence> out) {
    if (auto* gateway = CashfreePayment::instance) {
        auto verification = co_await core::exchange(gateway->verificationRequest(d.orderId));
        out->gateway = gatewayWord(verification);
        if (out->gateway == GatewayWord::Paid || out->gateway == GatewayWord::Ended) co_return;
    }
    auto wallet = co_await core::Backend::get(core::endpoints::WalletCheck);
    out->depositNow = depositOf(wallet);
    if (wallet.ok && core::WalletView::instance) core::WalletView::instance->SetWallet(wallet.body);
}

}  // namespace

std::string creditedText(Money amount) { return core::rupees(amount) + " added to your wallet"; }
std::string notPaidText(Money amount) { return "Your payment of " + core::rupees(amount) + " did not go through"; }
std::string notConfirmedText(Money amount) {
    return "Your payment of " + core::rupees(amount) + " is not confirmed yet. It is being checked.";
}

// The gateway's final word first; then the credit itself, seen in a push naming the order or in
// the deposited balance having risen by exactly the amount since the entry was written.
DepositOutcome decide(const InFlightDeposit& d, const DepositEvidence& e) {
    if (e.pushNamedIt || e.gateway == GatewayWord::Paid) return DepositOutcome::Credited;
    if (e.gateway == GatewayWord::Ended || e.cancelledByPlayer) return DepositOutcome::NotPaid;
    if (d.depositBefore && e.depositNow && *e.depositNow == *d.depositBefore + d.amount) return DepositOutcome::Credited;
    return DepositOutcome::Unknown;
}

bool DepositCheck::settle(const std::string& orderId, DepositOutcome outcome, bool tell) {
    auto d = DepositLedger::find(orderId);
    if (!d) return false;
    if (outcome == DepositOutcome::Unknown) {
        d->notConfirmed = true;
        DepositLedger::update(*d);
        platform::log::info("deposit of order {} not confirmed yet", orderId);
        if (tell) ui::ToastPopUpManager::PopUp(notConfirmedText(d->amount));
        return true;
    }
    DepositLedger::close(orderId);
    platform::log::info("deposit of order {} {}", orderId, outcome == DepositOutcome::Credited ? "credited" : "not paid");
    // This run's deposit has its own screens: the success panel, or the payment's own result.
    bool screensWait = AddCashPanel::awaitingCredit && AddCashPanel::awaitingCredit->orderId == orderId;
    if (outcome == DepositOutcome::Credited) {
        if (screensWait && AddCashPanel::takeCredit(orderId) && Wallet::instance) {
            Wallet::instance->depositCredited(d->amount);
        } else {
            ui::ToastPopUpManager::PopUp(creditedText(d->amount));
            if (core::WalletView::instance) core::WalletView::instance->Reload();
        }
    } else if (tell || d->notConfirmed) {
        ui::ToastPopUpManager::PopUp(notPaidText(d->amount));
    }
    return true;
}

void DepositCheck::onBalances(Money deposit) {
    for (const auto& d : DepositLedger::open()) {
        if (inProgress(d.orderId)) continue;
        DepositEvidence e;
        e.depositNow = deposit;
        if (decide(d, e) == DepositOutcome::Credited) settle(d.orderId, DepositOutcome::Credited, true);
    }
}

bool DepositCheck::inProgress(const std::string& orderId) {
    return CashfreePayment::instance && CashfreePayment::instance->awaitingResult(orderId);
}

engine::Routine DepositCheck::checkAll(bool tell) {
    if (checking_) co_return;
    struct Running {  // also cleared when the routine is stopped midway
        Running() { checking_ = true; }
        ~Running() { checking_ = false; }
    } running;
    for (const auto& d : DepositLedger::open()) {
        if (inProgress(d.orderId)) continue;
        auto evidence = std::make_shared<DepositEvidence>();
        co_await gather(d, evidence);
        settle(d.orderId, decide(d, *evidence), tell);
    }
    checkedThisRun_ = true;
}

// A payment of this run has been told already; one of an earlier run is checked first.
bool DepositCheck::mayDeposit() {
    if (checking_) return false;
    if (checkedThisRun_) return true;
    auto* gateway = CashfreePayment::instance;
    for (const auto& d : DepositLedger::open())
        if (!gateway || !gateway->startedThisRun(d.orderId)) return false;
    return true;
}

// The waits' predicates capture by reference (see Withdrawal::CheckOnEveryJoin).
engine::Routine DepositCheck::checkOnEveryJoin(engine::WeakElement owner) {
    while (true) {
        co_await engine::until([&owner] { return !owner || linkJoined(); });
        if (!owner) co_return;
        if (!DepositLedger::open().empty()) co_await checkAll(true);
        co_await engine::until([&owner] { return !owner || !linkJoined(); });
        if (!owner) co_return;
    }
}

}  // namespace wallet
