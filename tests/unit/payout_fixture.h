/*
 * Brings a test to a loaded withdrawal screen in the way a user gets there, and gives it short
 * ways to work the screen and inspect the requests. The free functions build the JSON the canned
 * endpoints return, and PayoutTest installs those answers, fills the preferences and opens the
 * screen. Answers and special balances must be set before openWithdrawal(), because the screen
 * reads them as it opens; after a later change, reopen() loads it again. Rows are found by cell
 * name under the list, and the request helpers read the fake client's log, which tests clear when
 * they want to count from a given point.
 */
#pragma once
// A signed-in client with a complete profile on the menu, and the withdrawal screen opened
// from the wallet strip against canned payout answers.

#include <string>
#include <vector>

#include "ui/ScreenTransition.h"
#include "account_fixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "payout/AddAccountPanel.h"
#include "payout/RegistrationForm.h"
#include "payout/Withdrawal.h"
#include "payout/WithdrawalScreen.h"

namespace payouttest {

using namespace accounttest;

// Ids are the key and a position counted from 1, so equal values still get different ids: two
// entries under "vpa" become vpa-1 and vpa-2. Each record carries an ifsc whatever its kind, and
// an empty list gives an empty data array.
inline std::string records(const std::string& key, const std::vector<std::string>& values) {
    json data = json::array();
    int n = 0;
    for (auto& v : values) data.push_back({{"_id", key + "-" + std::to_string(++n)}, {key, v}, {"ifsc", "SBIN0001234"}});
    return json{{"data", data}}.dump();
}

// The amounts go out as JSON strings, not numbers.
inline std::string limits(const std::string& min, const std::string& max, const std::string& msg = "Withdraw up to the limit") {
    return json{{"data", {{"withdrawal_limit", min}, {"withdrawal_max_limit", max}, {"withdrawal_limit_message", msg}}}}.dump();
}

struct PayoutTest : ClientTest {
    void completeProfile() {
        for (const char* key : {"UserName", "Email", "Address", "City", "State", "Country"}) h.prefs.setString(key, "x");
        h.prefs.setString("Contact", "9876543210");
    }
    void balances(const std::string& wallet, const std::string& winning, double today = 0) {
        h.prefs.setString("Wallet", wallet);
        h.prefs.setString("Winning", winning);
        h.prefs.setDouble("AmountWithdraw", today);
    }
    // Replaces the answers of all three kinds at once, so a kind left out of the call becomes an
    // empty list.
    void accounts(const std::vector<std::string>& upis, const std::vector<std::string>& banks = {},
                  const std::vector<std::string>& amazons = {}) {
        h.http.reply("api/vpa/find", records("vpa", upis));
        h.http.reply("api/bank-transfer/find", records("bankAccount", banks));
        h.http.reply("api/amazon/find", records("mobileNo", amazons));
    }
    // The menu, then the withdrawal screen through the wallet strip's button, loaded.
    void openWithdrawal() {
        openMenu();
        completeProfile();
        // Balances set by the test beforehand are kept. Only the Wallet key is looked at, so a
        // test that sets Winning alone has it overwritten with 1000.
        if (!h.prefs.hasKey("Wallet")) balances("1000", "1000");
        reopen();
    }
    void reopen() {
        // The button that opens the screen sits on the wallet strip, so an open screen has to be
        // left first.
        if (h.shown("**/Withdrawal_Screen")) close();
        component<engine::Button>("**/WithdrawButton").press();
        h.advance(1.5);
    }
    // The screen's back control: the wallet strip again.
    void close() { component<ui::ScreenTransition>("**/CloseWithdrawal").Play(); }
    int sentTo(const std::string& path) { return h.http.countTo(path); }
    // Paths in the order they were sent, for tests that care about sequence as well as number.
    std::vector<std::string> pathsSent() {
        std::vector<std::string> out;
        for (auto& r : h.http.sent) out.push_back(h.http.pathOf(r));
        return out;
    }
    // The index counts from 0 among rows with the same cell name, in tree order. A missing row
    // throws, which fails the test with the cell's name in the message.
    engine::Element& row(const std::string& cell, int index = 0) {
        int seen = 0;
        engine::Element* found = nullptr;
        walk(h.find("**/Main_Contain"), [&](engine::Element& e) {
            // The order of the conditions matters: seen advances only on an element whose name
            // matches, and stops once the row is found.
            if (!found && e.name() == cell && seen++ == index) found = &e;
        });
        if (!found) throw std::invalid_argument("no row " + cell);
        return *found;
    }
    void select(const std::string& cell, int index = 0) { row(cell, index).find("toggle")->getComponent<engine::Toggle>()->press(); }
    void typeAmount(const std::string& amount) { component<engine::InputField>("**/Withdrawal_Screen/**/Amount_InputField").type(amount); }
    engine::Button& withdrawButton() { return component<engine::Button>("**/WithdrawalButton"); }
    payout::WithdrawalScreen& screen() { return component<payout::WithdrawalScreen>("**/Withdrawal_Screen"); }

private:
    template <typename F>
    static void walk(engine::Element& e, F&& f) {
        // A parent is visited before its children, and the walk never stops early, so a callback
        // that wants the first match has to ignore later ones itself.
        f(e);
        for (auto& c : e.children()) walk(*c, f);
    }
};

}  // namespace payouttest
