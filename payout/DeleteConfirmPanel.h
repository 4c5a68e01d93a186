#pragma once
// The question asked before a payout account is deleted: the account as shown, then Delete or
// Cancel. Nothing is sent until the player confirms.

#include <functional>
#include <string>

#include "engine/Component.h"

namespace engine {
class Text;
}

namespace payout {

class DeleteConfirmPanel : public engine::Component {
public:
    static inline DeleteConfirmPanel* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Shows the question for `account`; `confirmed` runs on Delete, nothing on Cancel.
    void ask(const std::string& account, std::function<void()> confirmed);
    void OnConfirmDelete();
    void OnCancelDelete();

private:
    engine::Text* question_ = nullptr;
    std::function<void()> confirmed_;
};

}  // namespace payout
