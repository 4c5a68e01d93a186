/*
 * Polls the realtime socket every frame and turns time spent disconnected into the offline bar.
 * Update drives the state through downFor_, offline_ and wasDown_; a retry restarts the count
 * while the bar stays up.
 */
#include "lobby/ConnectionStatus.h"

#include "core/Socket.h"
#include "core/SocketIoClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "core/WalletView.h"
#include "platform/Log.h"

namespace lobby {

namespace {
constexpr const char* kNoConnection = "No connection";
constexpr const char* kRetrying = "Connecting…";
}  // namespace

void ConnectionStatus::Awake() {
    bar = &refElement("bar");
    overlay = &refElement("overlay");
    retry = &ref<engine::Button>("retry");
    status = &ref<engine::Text>("status");
    bindHandler("OnRetryClick", [this](const std::string&) { OnRetryClick(); });
    bar->setActive(false);
}

void ConnectionStatus::Update(float dt) {
    auto* socket = core::Socket::Instance;
    if (!socket) return;
    if (socket->Connected()) {
        if (wasDown_) reloadBalances();  // the balances shown may be older than the backend's
        wasDown_ = false;
        downFor_ = 0;
        // Tests the bar and not offline_, because after a retry offline_ is already false while
        // the bar still shows the connecting text.
        if (bar->activeSelf()) showOffline(false);
        return;
    }
    // Also set before the very first connect, so that one reloads the balances too.
    wasDown_ = true;
    downFor_ += dt;
    if (downFor_ >= kGrace && !offline_) showOffline(true);
}

void ConnectionStatus::showOffline(bool on) {
    offline_ = on;
    bar->setActive(on);
    status->text = kNoConnection;
    retry->interactable = true;
    if (on) {
        overlay->setActive(false);
        if (auto* w = core::WalletView::instance) w->markNotCurrent();
        platform::log::warn("no connection to the server after {} s", kGrace);
    }
}

void ConnectionStatus::OnRetryClick() {
    if (!offline_ || !retry->interactable) return;
    status->text = kRetrying;
    retry->interactable = false;
    // With both reset, Update counts another kGrace seconds and then calls showOffline(true),
    // which restores the text and enables the button again.
    downFor_ = 0;  // another grace period before "No connection" again
    offline_ = false;
    if (auto* socket = core::Socket::Instance; socket && socket->client()) socket->client()->reconnectNow();
    reloadBalances();
}

void ConnectionStatus::reloadBalances() {
    if (auto* w = core::WalletView::instance) w->Reload();
}

}  // namespace lobby
