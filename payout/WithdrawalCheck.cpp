/*
 * Gathers proof that a withdrawal was paid out by making up to three reads in turn: the wallet,
 * today's withdrawals and the profile. A listed key settles the matter at once; otherwise the
 * balances saved in the ledger entry are compared with those of now. A read that fails or cannot
 * be parsed leaves `paid` false, so the caller cannot tell it from a payment that has not shown up
 * yet.
 */
#include "payout/WithdrawalCheck.h"

#include "core/Backend.h"
#include "core/Format.h"
#include "core/GlobalVariables.h"
#include "core/Socket.h"
#include "core/WalletView.h"
#include "platform/Log.h"

namespace payout {

namespace {

using core::Money;

// Today's withdrawals, where the backend keeps that list: whether one carries `key`, and the total.
std::optional<WithdrawalEvidence> listed(const platform::HttpResponse& res, const std::string& key) {
    if (!res.ok) return std::nullopt;
    auto body = core::parseJson(res.body);
    const auto& data = core::jsonData(body);
    if (!data.is_object() || !data.contains("withdrawals") || !data["withdrawals"].is_array()) return std::nullopt;
    WithdrawalEvidence out;
    for (const auto& w : data["withdrawals"])
        if (w.is_object() && core::jsonText(w, "idempotency_key") == key) out.paid = true;
    // A total that does not parse leaves this empty, and Withdrawal::checkedDone then adds the
    // amount to the stored total itself.
    out.todayTotal = Money::parse(core::jsonText(data, "total"));
    return out;
}

std::optional<Money> winningOf(const platform::HttpResponse& res) {
    if (!res.ok) return std::nullopt;
    auto body = core::parseJson(res.body);
    return Money::parse(core::jsonText(core::jsonData(body), "amount"));
}

// The profile's "todayWithdrawal", asked for on the realtime link; nothing without a link or an
// answer in time.
engine::Completion<std::optional<Money>> profileToday() {
    return engine::Completion<std::optional<Money>>([](std::function<void(std::optional<Money>)> done) {
        auto* socket = core::Socket::Instance;
        if (!socket || !socket->Connected()) return done(std::nullopt);
        // The address of this char identifies the listener, so `finish` can remove it without the
        // original callback. The captures share ownership, which keeps the address from being
        // reused while a callback still exists.
        auto identity = std::make_shared<char>();
        auto finish = [identity, done](std::optional<Money> today) {
            if (auto* s = core::Socket::Instance)
                s->RemoveListener(core::SocketEvent::PROFILE_DETAILS, core::SocketHandler::of(identity.get(), {}));
            done(today);
        };
        socket->AddListener(core::SocketEvent::PROFILE_DETAILS, core::SocketHandler::of(identity.get(), [finish](const core::JsonView& env) {
            const auto& data = env.contains("data") ? env["data"] : env;
            const auto& p = data.contains("data") ? data["data"] : data;
            finish(p.is_object() ? Money::parse(core::jsonText(p, "todayWithdrawal")) : std::nullopt);
        }));
        // Sent only after the listener is in place, so the answer cannot arrive unheard.
        socket->SendEvent(core::SocketEvent::PROFILE_DETAILS);
        core::GlobalVariables::DelayTime(static_cast<int>(kProfileWait), [finish] { finish(std::nullopt); });
    });
}

}  // namespace

engine::Routine gatherEvidence(InFlightWithdrawal w, std::shared_ptr<WithdrawalEvidence> out) {
    auto wallet = co_await core::Backend::get(core::endpoints::WalletCheck);
    if (wallet.ok && core::WalletView::instance) core::WalletView::instance->SetWallet(wallet.body);
    auto winning = winningOf(wallet);

    auto today = co_await core::Backend::get(core::endpoints::WithdrawalToday);
    if (auto found = listed(today, w.key)) {
        *out = *found;
        if (out->paid) co_return;
    }
    // Both moved by exactly the amount: nothing but a withdrawal of it raises today's total.
    if (winning != w.winningBefore - w.amount) co_return;
    // For an amount of 200 and a winning balance of 500 before, only 300 now gets this far; a
    // failed wallet read compares unequal and has already returned. If today's total was 100
    // before, the profile must now say 300.
    auto todayNow = co_await profileToday();
    if (todayNow && *todayNow == w.todayBefore + w.amount) {
        platform::log::info("withdrawal shown paid by the wallet and today's total");
        out->paid = true;
        out->todayTotal = todayNow;
    }
}

}  // namespace payout
