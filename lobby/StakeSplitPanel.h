#pragma once
// The question asked before a paid stake is taken: what it takes from which balance ("₹95 from
// deposit, ₹5 from bonus"), then Play or Cancel. Nothing is taken until the player plays.

#include <functional>
#include <string>

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace lobby {

class StakeSplitPanel : public engine::Component {
public:
    static inline StakeSplitPanel* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Shows `split`; `confirmed` runs on Play, nothing on Cancel.
    void ask(const std::string& split, std::function<void()> confirmed);
    void OnConfirmStake();
    void OnCancelStake();

private:
    engine::Text* question_ = nullptr;
    std::function<void()> confirmed_;
};

}  // namespace lobby
