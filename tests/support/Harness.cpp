/*
 * Assembles a whole client around fakes and drives it by hand. Construction installs the services,
 * starts the session, registers components and screens, and only then loads a screen, which may
 * need all of these. Tests then advance time and inspect elements by path. Lookups go through the
 * stage's roots in order, and the first match decides.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "engine/ui/Text.h"
#include "support/ClientSession.h"
#include "support/TestPaths.h"
#include "product/Components.h"
#include "ui/ToastNotificationPopUp.h"

namespace testsupport {

Harness::Harness(const std::string& screen)
    : engineOwner_(std::make_unique<engine::Engine>(assetsDir())), engine(*engineOwner_) {
    engine::Element::takePendingDestroys();
    // These are pointers to the harness's own members, which is why the destructor clears the
    // global services again.
    core::Services services{&prefs, &http, &device, &sockets, &audio};
    services.payment = &payment;
    startClientSession(http.baseUrl, "ws://realtime.test/socket.io/?EIO=4&transport=websocket", services);
    product::registerComponents(engine.registry);
    engine.stage.registerScreens("screens.json");
    if (!screen.empty()) show(screen);
}

Harness::~Harness() {
    engineOwner_.reset();  // components may still reach the device while they are torn down
    core::services() = {};
}

void Harness::advance(double seconds) {
    // The flush is handed to the engine as a callback, so canned HTTP replies can arrive while
    // time advances.
    engine.advance(seconds, engine::Engine::kTestFrame, [this] { http.flush(); });
}

void Harness::show(const std::string& screen) {
    auto* info = engine.stage.screenInfo(screen);
    if (!info) throw std::invalid_argument("no screen " + screen);
    engine.stage.loadNow(*info);
}

void Harness::showDocument(const nlohmann::json& doc, const std::string& name) {
    engine.stage.loadDocument({99, name, name + ".json"}, doc);
}

engine::Element& Harness::find(const std::string& path) {
    for (auto* root : engine.stage.roots())
        if (auto* e = root->find(path)) return *e;
    throw std::invalid_argument("no element " + path);
}

// Unlike find(), a missing element is simply not shown. One that is inactive, has an inactive
// ancestor or awaits destruction does not count either.
bool Harness::shown(const std::string& path) {
    for (auto* root : engine.stage.roots())
        if (auto* e = root->find(path)) return e->activeInHierarchy() && !e->pendingDestroy();
    return false;
}

std::string Harness::text(const std::string& path) {
    auto* t = find(path).getComponent<engine::Text>();
    if (!t) throw std::invalid_argument(path + " has no text");
    return t->text;
}

std::vector<std::string> Harness::toasts() {
    std::vector<std::string> out;
    for (auto& t : engine.stage.overlayRoot().children()) {
        // A toast already marked for destruction can still be among the children, so it is
        // skipped.
        if (t->pendingDestroy()) continue;
        if (auto* popUp = t->getComponentInChildren<ui::ToastNotificationPopUp>()) out.push_back(popUp->ToastMessage);
    }
    return out;
}

std::string Harness::lastToast(std::source_location where) {
    auto all = toasts();
    if (all.empty()) {
        // Records a non-fatal failure at the caller's line, so the test goes on; the placeholder
        // avoids calling back() on an empty list.
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "no toast on screen";
        return "(no toast)";
    }
    return all.back();
}

}  // namespace testsupport
