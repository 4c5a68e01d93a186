#pragma once
// The withdrawal form: live validation of the amount against the balances and the loaded
// limits, today's running total, and one withdrawal request per press of the withdraw button.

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

private:
    enum class Attempt { Idle, Lookup, Requesting };

    void dailyReset();
    void endAttempt();
    void refuse(const std::string& msg);
    std::string requestAmount() const;
    void sendRequest(core::FormFields fields);
    engine::Routine Request(core::FormFields fields, std::string amountText);

    Attempt attempt_ = Attempt::Idle;
    std::string pressedAmount_;  // the amount validated at the press; the request sends it
};

}  // namespace payout
