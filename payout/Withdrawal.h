#pragma once
// The withdrawal form: live validation of the amount against the balances and the loaded
// limits, today's running total, and one withdrawal request per press of the withdraw button.
// A request whose answer is lost or unreadable is never sent again blindly: the form reads the
// wallet and today's withdrawals to learn whether it was paid out, and a request sent again
// carries the same idempotency key.

#include <optional>
#include <string>

#include "core/Backend.h"
#include "core/Money.h"
#include "engine/Component.h"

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
    // The key of the request sent last: a new one per press, the same when that request is sent
    // again because its outcome could not be learnt.
    const std::string& sentKey() const { return sent_.key; }
    bool outcomeUnknown() const { return unresolved_; }

    static constexpr const char* kIdempotencyHeader = "Idempotency-Key";
    static constexpr int kChecks = 3;             // reads of the outcome before the player is asked to press again
    static constexpr double kCheckPause = 2.0;    // seconds between them

private:
    enum class Attempt { Idle, Lookup, Requesting, Checking };
    // One withdrawal as sent: kept until its outcome is known, so that it can be sent again
    // unchanged, under the same key.
    struct SentRequest {
        std::string key;
        core::FormFields fields;
        std::string amountText;
    };

    void dailyReset();
    void endAttempt();
    void refuse(const std::string& msg);
    std::string requestAmount() const;
    void sendRequest(core::FormFields fields);
    void send(const SentRequest& request);
    engine::Routine Request(SentRequest request);
    engine::Routine CheckOutcome(SentRequest request, std::string refusal);
    void answered(const SentRequest& request, const std::string& body);
    void checkedDone(const SentRequest& request, std::optional<core::Money> todayTotal);
    void checkedNotDone(const SentRequest& request, const std::string& refusal);
    void checkFailed();

    Attempt attempt_ = Attempt::Idle;
    std::string pressedAmount_;  // the amount validated at the press; the request sends it
    SentRequest sent_;
    bool unresolved_ = false;  // sent_ may or may not have been paid out
};

}  // namespace payout
