/*
 * Fetches one page of wallet transactions each time the screen is enabled and rebuilds the list
 * from it. The answer is first copied into the parallel vectors Description, Amount and Date,
 * where one index stands for one transaction, and the rows are then made from those vectors.
 * Filling appends, so the vectors have to be empty when an answer arrives; OnDisable empties them.
 * An amount or timestamp that the screen cannot read is shown as received.
 */
#include "wallet/TransactionsPanel.h"

#include <cctype>

#include "core/Backend.h"
#include "core/BoundedList.h"
#include "core/Format.h"
#include "core/LocalTime.h"
#include "core/MainMenu.h"
#include "core/Money.h"
#include "core/Services.h"
#include "engine/Params.h"
#include "engine/Stage.h"
#include "engine/ui/Text.h"
#include "platform/DeviceServices.h"
#include "platform/Log.h"
#include "ui/ToastPopUpManager.h"

namespace wallet {

namespace {
// Null when the row has no such child or the child carries no text; setRowText then leaves the row
// unchanged instead of failing.
engine::Text* rowText(engine::Element& row, std::size_t index) {
    if (index >= row.children().size()) return nullptr;
    return row.children()[index]->getComponent<engine::Text>();
}
void setRowText(engine::Element& row, std::size_t index, const std::string& text) {
    if (auto* t = rowText(row, index)) t->setFitted(text);
}
// Far more than a row shows; the lists never hold an outside text of any size.
constexpr std::size_t kKeptChars = 4096;
std::string keptText(const nlohmann::json& entry, const char* key) {
    return engine::cutToChars(core::jsonText(entry, key), kKeptChars);
}

const engine::Color kCredit{0.4f, 0.733f, 0.416f, 1};  // #66bb6a
const engine::Color kDebit{0.937f, 0.325f, 0.314f, 1};  // #ef5350

bool containsBonus(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of non-ASCII text can be.
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find("bonus") != std::string::npos;
}

constexpr const char* kMinus = "\u2212";  // the minus sign, not the hyphen

bool isDebit(const std::string& amount) {
    auto at = amount.find_first_not_of(' ');
    // The minus sign takes three bytes in UTF-8, hence the compare of length 3. Leading spaces are
    // skipped, so "  -20" is a debit; an empty or blank text is not.
    return at != std::string::npos && (amount[at] == '-' || amount.compare(at, 3, kMinus) == 0);
}

// Digits with at most one dot, and digits on both sides of it: "12" and "12.50" pass, while "",
// ".5", "12." and "1.2.3" do not.
bool plainDecimal(const std::string& t) {
    auto dot = t.find('.');
    auto whole = t.substr(0, dot);
    auto digits = [](const std::string& d) { return !d.empty() && d.find_first_not_of("0123456789") == std::string::npos; };
    return digits(whole) && (dot == std::string::npos || digits(t.substr(dot + 1)));
}
}  // namespace

std::string TransactionsPanel::amountText(const std::string& amount) {
    auto t = amount;
    // For a text of spaces alone the search gives npos, and erasing npos characters empties it;
    // the next line then erases from npos + 1, which is 0.
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    std::string sign = "+";
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        if (t[0] == '-') sign = kMinus;
        t.erase(0, 1);
    }
    t = core::receivedAmountText(t);
    if (!plainDecimal(t)) return amount;  // not an amount this screen can read: shown as it came
    // Only digits and a dot can be left here, so finding nothing but those zeros and dots means
    // zero: "-0.00" loses its sign.
    if (t.find_first_not_of("0.") == std::string::npos) sign.clear();  // nothing moved
    return sign + core::rupees(t);
}

// The two elements are looked up by name, and a row without them is left as it is. An unsigned
// zero counts as a credit here, although amountText gives it no sign.
void TransactionsPanel::markRow(engine::Element& row, const std::string& amount, const std::string& description) {
    bool debit = isDebit(amount);
    if (auto* e = row.find("Amount"); e && e->getComponent<engine::Text>()) e->getComponent<engine::Text>()->color = debit ? kDebit : kCredit;
    if (auto* note = row.find("BalanceNote")) note->setActive(!debit && containsBonus(description));
}

// The present value is the fallback, so a screen without this parameter keeps "TransactionRow".
void TransactionsPanel::applyParams() { Transaction_Prefeb = params().value("Transaction_Prefeb", Transaction_Prefeb); }

void TransactionsPanel::Awake() {
    Loader = &refElement("Loader");
    Transaction_Contain = &refElement("Transaction_Contain");
    No_Transaction_Text = &refElement("No_Transaction_Text");
}

void TransactionsPanel::OnEnable() {
    // 1.
    Loader->setActive(true);
    // 2.
    if (auto* menu = core::MainMenu::instance) menu->FirebaseAnalytics_Events("transaction", "transaction_click", 1);
    // 3.
    No_Transaction_Text->setActive(false);
    StartCoroutine(Transaction_Data());
}

void TransactionsPanel::OnDisable() {
    // Without this the next opening would append its page to the old one and list the transactions
    // twice.
    Description.clear();
    Amount.clear();
    Date.clear();
}

namespace {
// Made outside the routine: a braced list inside a coroutine trips GCC 12.
std::string pageUrl(std::int32_t first, std::int32_t count) {
    return core::Backend::url(core::endpoints::Transaction, {std::to_string(first), std::to_string(count)});
}
core::Reply getPage(std::int32_t first, std::int32_t count) {
    return core::Backend::get(core::endpoints::Transaction, {std::to_string(first), std::to_string(count)});
}
}  // namespace

engine::Routine TransactionsPanel::Transaction_Data() {
    // 4.
    platform::log::info("{}", pageUrl(StartCount, LimitCount));
    auto res = co_await getPage(StartCount, LimitCount);
    // 6. (written before the handling, which may close the screen and so end this routine)
    platform::log::info("111 ?? {}", core::logExcerpt(res.body));
    // 5.
    if (!res.ok) {  // the toast was shown by the call
        Loader->setActive(false);
        element().setActive(false);
        co_return;
    }
    auto body = core::parseListAnswer(res.body, "transaction history");
    Set_TransactionPanels(core::jsonData(body));
}

void TransactionsPanel::Set_TransactionPanels(const nlohmann::json& data) {
    // 2. one page: an entry that is no object is skipped, entries past the page are ignored
    core::addListed(data, "transaction history", [this](const nlohmann::json& entry) {
        // Tested before the first push, so a skipped entry adds to none of the three vectors and
        // their lengths stay equal, which the row loop below relies on.
        if (!entry.is_object()) return false;
        Description.push_back(keptText(entry, "description"));
        Amount.push_back(engine::cutToChars(core::receivedAmountText(core::jsonText(entry, "amount")), kKeptChars));
        Date.push_back(keptText(entry, "createdAt"));
        return true;
    });
    // 1. (also when no entry could be read)
    if (Description.empty()) {
        No_Transaction_Text->setActive(true);
        Loader->setActive(false);
        return;
    }
    // 3.
    for (auto& row : Transaction_Contain->children()) row->destroy();
    // 4.
    auto& stage = engine::Stage::current();
    auto prefab = stage.prefab(Transaction_Prefeb);
    for (std::size_t i = 0; i < Description.size(); ++i) {
        auto& row = stage.instantiate(prefab, *Transaction_Contain);
        // Checked here because setRowText passes over a missing child in silence. Children are
        // used by position: 0 description, 1 amount, 2 date, 3 time.
        if (row.children().size() < 4) throw engine::LayoutError("prefab " + Transaction_Prefeb + " needs four texts");
        setRowText(row, 0, Description[i]);
        setRowText(row, 1, amountText(Amount[i]));
        markRow(row, Amount[i], Description[i]);
        timezon(Date[i], row);
    }
    // 5.
    Loader->setActive(false);
}

void TransactionsPanel::timezon(const std::string& dateTime, engine::Element& G) {
    auto local = core::localFromUtc(dateTime, core::device().twelveHourClock(), core::device().shortDatePattern());
    if (!local) {  // not a timestamp this screen can convert: shown as it came
        setRowText(G, 2, dateTime);
        // The whole received text stands in the date's place, so the time is blanked rather than
        // left with whatever the prefab holds.
        setRowText(G, 3, "");
        return;
    }
    setRowText(G, 2, local->date);
    setRowText(G, 3, local->time);
}

}  // namespace wallet
