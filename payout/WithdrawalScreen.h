#pragma once
// The withdrawal screen: the payout accounts in one list of three sections (UPI, bank, Amazon
// Pay), every row in one selection group, and the withdrawal limits with today's progress.
// Each activation rebuilds it all in four reads, strictly one after another.

#include <string>
#include <vector>

#include "core/Money.h"
#include "engine/Component.h"

namespace engine {
class InputField;
class ProgressBar;
class ScrollList;
class Text;
class ToggleGroup;
}  // namespace engine

namespace payout {

class WithdrawalScreen : public engine::Component {
public:
    engine::Element* Main_Contain = nullptr;
    std::string UPIContain_Prefeb = "UPIContain";
    std::string BankContain_Prefeb = "BankContain";
    std::string AmazonContain_Prefeb = "AmazonContain";
    std::string UpiCell_Prefeb = "UpiCell";
    std::string BankCell_Prefeb = "BankCell";
    std::string AmazonCell_Prefeb = "AmazonCell";
    engine::Element* Loader = nullptr;
    engine::InputField* WithdrawalInputfield = nullptr;
    engine::Text* WithdrawalTitalText = nullptr;
    std::vector<std::string> Upis, Banks, Amazons;
    engine::ToggleGroup* MainToggleGroup = nullptr;
    engine::Text* WithdrawaltitalText = nullptr;
    core::Money WithdrawalLimit;
    core::Money MaxWithdrawalLimit;
    engine::Text* WithdrawalLimitText = nullptr;
    engine::Text* amountWithdrawnText = nullptr;
    engine::ProgressBar* WithdrawalFillImage = nullptr;
    engine::Text* WithdrawableText = nullptr;  // what the winning balance lets the player take out today
    engine::Text* LimitBarText = nullptr;      // the bar's progress in words

    void applyParams() override;
    void Awake() override;
    void OnEnable() override;

    void SetLimit(const std::string& data);
    // Fill fraction of today's total against the daily maximum, clamped to 0..1.
    static float fillFraction(core::Money withdrawnToday, core::Money maximumPerDay);
    // The winning balance, capped by what today's limit leaves (no cap while the maximum is
    // unknown, 0); never below 0.
    static core::Money withdrawable(core::Money winning, core::Money maximumPerDay, core::Money withdrawnToday);
    void showWithdrawable();

private:
    struct Section {
        const char* key;
        const std::string& sectionPrefab;
        const std::string& rowPrefab;
        std::vector<std::string>& scratch;
    };
    engine::Routine LoadSequence();
    void stopLoad();
    void buildRows(const std::string& data, engine::Element& section, const Section& s);
    engine::ScrollList* fitter_ = nullptr;
};

}  // namespace payout
