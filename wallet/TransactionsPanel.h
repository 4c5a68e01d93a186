#pragma once
// The transaction history: one page of the user's wallet transactions, each row with its
// description, amount and local date and time.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace wallet {

class TransactionsPanel : public engine::Component {
public:
    std::int32_t StartCount = 0;
    std::int32_t LimitCount = 100;
    engine::Element* Loader = nullptr;
    engine::Element* Transaction_Contain = nullptr;
    std::string Transaction_Prefeb = "TransactionRow";
    engine::Element* No_Transaction_Text = nullptr;
    std::vector<std::string> Description, Amount, Date;

    void applyParams() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Routine Transaction_Data();
    void Set_TransactionPanels(const nlohmann::json& data);
    // Texts 2 and 3 of row G from a UTC timestamp.
    void timezon(const std::string& dateTime, engine::Element& G);
    // Debits and credits in their own colours; a bonus credit says which balance it went to.
    static void markRow(engine::Element& row, const std::string& amount, const std::string& description);
    // The server's amount with its sign before the rupee: "+100" as "+₹100", "-150" as "−₹150";
    // a text that is no amount as it came.
    static std::string amountText(const std::string& amount);
};

}  // namespace wallet
