#pragma once
// The menu's "No connection" state. Once the realtime channel has been down for a grace period
// (the first connect refused, or a reconnect that has not come back), one bar says so with a Retry
// control, and the connecting overlay ends instead of covering the menu. Retry opens the channel
// at once and reloads the balances; when the channel is up again the bar goes and the balances
// are read again.

#include "engine/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace lobby {

class ConnectionStatus : public engine::Component {
public:
    static constexpr float kGrace = 6.0f;  // seconds down before the state shows: past the first retry

    engine::Element* bar = nullptr;        // "No connection" and Retry
    engine::Element* overlay = nullptr;    // the connecting overlay it replaces
    engine::Button* retry = nullptr;
    engine::Text* status = nullptr;

    void Awake() override;
    void Update(float dt) override;
    void OnRetryClick();
    bool offline() const { return offline_; }

private:
    void showOffline(bool on);
    void reloadBalances();
    float downFor_ = 0;
    bool offline_ = false;
    bool wasDown_ = false;
};

}  // namespace lobby
