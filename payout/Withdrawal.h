#pragma once
// The withdrawal form: live validation of the amount against the balances and the loaded
// limits, today's running total, and one withdrawal request per press of the withdraw button.
// Every request is an entry of the ledger of withdrawals in flight until its outcome is known.
// One whose answer is lost or unreadable is checked (the wallet, today's withdrawals, the
// profile); it is sent again, under its own key, only to a backend that has shown it honours
// keys. Open entries are checked whenever the realtime link has joined the user (start-up, a
// reconnect) and before any new withdrawal.

#include <optional>
#include <string>

#include "core/Backend.h"
#include "core/Money.h"
#include "engine/Component.h"
#include "payout/WithdrawalLedger.h"

namespace engine {
class Button;
class InputField;
class Text;
class ToggleGroup;
}  // namespace engine

namespace payout {

class WithdrawalScreen;

// The amount rules: the first that holds gives the warning (empty: acceptable). Amounts are
// the stored texts read as exact amounts; the limits are those loaded so far.
struct WithdrawalLimits {
    core::Money minimum;
    core::Money maximumPerDay;
};
std::string withdrawalWarning(const std::string& amountText, const WithdrawalLimits& limits);

class Withdrawal : public engine::Component {
public:
    static inline Withdrawal* instance = nullptr;

    engine::InputField* Amount_InputField = nullptr;
    engine::Text* Warning_Text = nullptr;
    engine::Element* Loader = nullptr;
    engine::ToggleGroup* toggleGroup = nullptr;
    engine::Button* WithdrawalButton = nullptr;
    engine::Element* Wallet_Screen = nullptr;
    engine::Element* Withdrawal_Screen = nullptr;
    WithdrawalScreen* withdrawalScreen = nullptr;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ShowWarning();
    void SeletedToggle();
    void ShowWarningMsg(const std::string& msg);
    void startWithdrawal_UPI(const std::string& userUpi);
    void startWithdrawal_Bank(const std::string& userAccount, const std::string& IFSC, const std::string& UserId);
    void startWithdrawal_Amazon(const std::string& userPhone);
    void msgChecker(const std::string& data, std::int64_t Amount);

    // An account lookup of the attempt ended without a request (failure or no matching record).
    void lookupEnded();
    bool attemptUnderWay() const { return attempt_ != Attempt::Idle; }
    bool outcomeUnknown() const { return WithdrawalLedger::first().has_value(); }

    static constexpr const char* kIdempotencyHeader = "Idempotency-Key";
    static constexpr int kChecks = 3;             // rounds of evidence before the player is asked to press again
    static constexpr double kCheckPause = 2.0;    // seconds between them

private:
    enum class Attempt { Idle, Lookup, Requesting, Checking };

    void dailyReset();
    void endAttempt();
    void refuse(const std::string& msg);
    std::string requestAmount() const;
    void sendRequest(core::FormFields fields);
    void send(const InFlightWithdrawal& w);
    void check(const InFlightWithdrawal& w, bool fromForm);
    engine::Routine Request(InFlightWithdrawal w);
    engine::Routine CheckOutcome(InFlightWithdrawal w, bool fromForm);
    engine::Routine CheckOnEveryJoin();
    void answered(const InFlightWithdrawal& w, const std::string& body);
    void checkedDone(const InFlightWithdrawal& w, std::optional<core::Money> todayTotal, bool fromForm);
    void stillUnknown(const InFlightWithdrawal& w);

    Attempt attempt_ = Attempt::Idle;
    std::string pressedAmount_;  // the amount validated at the press; the request sends it
};

}  // namespace payout
