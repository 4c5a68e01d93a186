#pragma once
// The add buttons of the withdrawal screen's sections: each opens its registration form.

#include "engine/Component.h"

namespace payout {

class AccountImpliment : public engine::Component {
public:
    void Awake() override;
    void Add_Upi();
    void Add_Bank();
    void Add_Amazon();
};

}  // namespace payout
