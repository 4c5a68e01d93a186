#pragma once
// The real-money switch (backend answer, overridden by the free-play code) and the
// deposit-success panel.

#include <string>
#include <vector>

#include "engine/Component.h"

namespace wallet {

class AddCashDisplay : public engine::Component {
public:
    static inline AddCashDisplay* instance = nullptr;
    // The backend said "no", or the login used the free-play code: no money request may go out.
    // Until an answer comes the money screens are hidden anyway; this holds past a layout slip.
    static inline bool freePlayOnly = false;

    bool isOnceCalled = false;
    std::vector<engine::Element*> ObjectToHide;
    engine::Element* transaction_successPanel = nullptr;
    engine::Element* editProfilePanel = nullptr;

    void Awake() override;
    void OnDestroy() override;

    engine::Routine CheckAddCash();
    void ApplyAnswer(const std::string& display);
    void OnCloseTransectionSuccess();

    // The lower-left offset of `editProfilePanel`'s rectangle (x, y), as the layout gives it.
    float offsetMinX = 0;
    float offsetMinY = 0;
    void setOffsetMin(float x, float y);
};

}  // namespace wallet
