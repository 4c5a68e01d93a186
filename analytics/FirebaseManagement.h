#pragma once
// Deposit analytics: the dependency checks at start and the deposit record.

#include "engine/Component.h"

namespace analytics {

class FirebaseManagement : public engine::Component {
public:
    static inline FirebaseManagement* Instance = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RegisterEventAddCash(int value);

private:
    engine::Routine CheckAgain();
    bool duplicate_ = false;
};

}  // namespace analytics
