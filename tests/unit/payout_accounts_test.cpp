// Payout account registration and the account rows: the character rules, one request per
// press, the rows' selection and panels, and the update and delete that go through a lookup.

#include <gtest/gtest.h>

#include "core/TextClasses.h"
#include "engine/ui/Text.h"
#include "payout/AccountRow.h"
#include "payout_fixture.h"

using namespace payouttest;

namespace {

// Both checks have to judge decoded characters, not bytes: "À" is two bytes in UTF-8, neither of
// them an ASCII capital, and still counts as uppercase. Each row gives both answers, so a text
// that trips one check is also shown to leave the other alone.
TEST(TextClasses, UppercaseAndWhiteSpaceAreUnicodes) {
    struct Case {
        const char* text;
        bool upper;
        bool space;
    } cases[] = {
        {"asha@okbank", false, false},
        {"Asha@okbank", true, false},
        {"asha@okbÀnk", true, false},   // Latin-1 capital
        {"ωμέγα@Ωbank", true, false},   // Greek capital omega
        {"жанна@ЖБ", true, false},      // Cyrillic
        {"ǅ@x", false, false},          // titlecase is not uppercase
        {"आशा@बैंक", false, false},     // a script without case
        {"asha @ok", false, true},
        {"asha\u00A0@ok", false, true},  // no-break space
        {"asha\u3000@ok", false, true},  // ideographic space
        {"asha\u2028@ok", false, true},
        {"asha\u2029@ok", false, true},
        {"asha\u0085@ok", false, true},
        {"asha\t@ok", false, true},
        {"asha\r@ok", false, true},
        {"asha\u200B@ok", false, false},  // zero-width space is not a separator
        {"\xC3", false, false},           // a cut sequence counts as neither
    };
    for (auto& c : cases) {
        EXPECT_EQ(core::containsUppercaseLetter(c.text), c.upper) << c.text;
        EXPECT_EQ(core::containsWhiteSpace(c.text), c.space) << c.text;
    }
}

// Starts each test on the loaded withdrawal screen with one account of each kind, and adds lookups
// for the parts of the registration forms and the account rows.
struct AccountsTest : PayoutTest {
    void SetUp() override {
        // The answers have to be in place before the screen opens, because opening it reads the
        // accounts. records() numbers from 1, which gives the ids vpa-1, bankAccount-1 and
        // mobileNo-1 that the update and delete tests expect in the requests.
        accounts({"a@upi"}, {"111222333"}, {"9876500001"});
        h.http.reply("api/amount/min-limit", limits("100", "500"));
        openWithdrawal();
    }
    engine::InputField& input(const std::string& path) { return component<engine::InputField>(path); }
    // The search starts at the form because each of the three forms has its own child called
    // AddButton.
    engine::Button& addButton(const std::string& form) { return *h.find("**/" + form).find("AddButton")->getComponent<engine::Button>(); }
    // Asks for visibility through the whole hierarchy, so a loader inside a closed form counts as
    // hidden.
    bool formLoaderShown(const std::string& form) { return h.find("**/" + form).find("Loader")->activeInHierarchy(); }
    // The path is relative to the row, as the rows share names such as Button_Panel/Delete.
    engine::Button& rowButton(engine::Element& row, const std::string& path) {
        return *row.find(path)->getComponent<engine::Button>();
    }
    // Call this after pressing a row's Delete, which brings up the question. A failed ASSERT
    // leaves only this helper, so the calling test carries on and fails again at its own checks.
    void confirmDelete() {
        ASSERT_TRUE(h.shown("**/DeleteConfirmPanel"));
        component<engine::Button>("**/ConfirmDelete").press();
    }
};

TEST_F(AccountsTest, RegistrationChecksGiveTheFirstFailingToastAndSendTheTextAsTyped) {
    // The checks run in order and the first failure speaks: for a bank account the number is
    // checked fully before the IFSC is looked at, so "1112 22333" with an empty IFSC complains
    // about the number. A UPI id needs an "@" and may hold neither capitals nor white space, which
    // lets a bare "@" through. The IFSC may be lower case and is sent that way.
    struct Case {
        const char* form;
        std::vector<std::pair<std::string, std::string>> inputs;
        const char* toast;  // nullptr: sent
        const char* path;
        const char* body;
    } cases[] = {
        {"Upi_Account", {{"UPI_inputfield", ""}}, "Enter your UPI Id", "", ""},
        {"Upi_Account", {{"UPI_inputfield", "asha99okbank"}}, "Please Enter valid UPI Id", "", ""},
        {"Upi_Account", {{"UPI_inputfield", "Asha99@okbank"}}, "Please Enter valid UPI Id", "", ""},
        {"Upi_Account", {{"UPI_inputfield", "asha@Ωbank"}}, "Please Enter valid UPI Id", "", ""},
        {"Upi_Account", {{"UPI_inputfield", "asha 99@okbank"}}, "Please Enter valid UPI Id", "", ""},
        {"Upi_Account", {{"UPI_inputfield", "asha99@ok\u00A0bank"}}, "Please Enter valid UPI Id", "", ""},
        {"Upi_Account", {{"UPI_inputfield", "@"}}, nullptr, "api/vpa/register", "vpa=%40"},
        {"Upi_Account", {{"UPI_inputfield", "asha99@okbank"}}, nullptr, "api/vpa/register", "vpa=asha99%40okbank"},
        {"Bank_Account", {{"AccountNo_inputfield", ""}, {"IFSC_inputfield", ""}}, "Enter your Bank Account Number", "", ""},
        {"Bank_Account", {{"AccountNo_inputfield", "1112 22333"}, {"IFSC_inputfield", ""}}, "Enter valid Bank Account Number", "", ""},
        {"Bank_Account", {{"AccountNo_inputfield", "111222333"}, {"IFSC_inputfield", ""}}, "Enter your Bank IFSC Code", "", ""},
        {"Bank_Account", {{"AccountNo_inputfield", "111222333"}, {"IFSC_inputfield", "sbin\u20030001"}}, "Enter valid Bank IFSC Code", "", ""},
        {"Bank_Account", {{"AccountNo_inputfield", "111222333"}, {"IFSC_inputfield", "sbin0001234"}}, nullptr,
         "api/bank-transfer/register", "bankAccount=111222333&ifsc=sbin0001234"},
        {"Amazon_Account", {{"Contact_inputfield", ""}}, "Enter your Mobile Number", "", ""},
        {"Amazon_Account", {{"Contact_inputfield", "98765 00001"}}, "Enter valid Mobile Number", "", ""},
        {"Amazon_Account", {{"Contact_inputfield", "+919876500001"}}, nullptr, "api/amazon/register", "mobileNo=%2B919876500001"},
    };
    auto* panel = payout::AddAccountPanel::instance;
    ASSERT_NE(panel, nullptr);
    for (auto& c : cases) {
        std::string form = c.form;
        if (form == "Upi_Account") panel->OnAddUpi_Click();
        if (form == "Bank_Account") panel->OnAddBank_Click();
        if (form == "Amazon_Account") panel->OnAddAmazon_Click();
        ASSERT_TRUE(h.shown("**/" + form));
        EXPECT_FALSE(h.shown("**/Withdrawal_Screen"));
        for (auto& [name, text] : c.inputs) input("**/" + name).setText(text);
        // Cleared after the form is open and filled, so that what is counted below comes from the
        // press alone.
        h.http.sent.clear();
        addButton(form).press();
        // A refusal must stop before the loader and the request. The case then closes the form
        // itself, whereas a sent case expects the answer to close it.
        if (c.toast) {
            EXPECT_EQ(h.lastToast(), c.toast) << form << " " << c.inputs[0].second;
            EXPECT_TRUE(h.http.sent.empty());
            EXPECT_FALSE(formLoaderShown(form));
            panel->OnCloseAccount_Click();
        } else {
            ASSERT_EQ(h.http.sent.size(), 1u) << form;
            EXPECT_EQ(h.http.pathOf(h.http.sent[0]), c.path);
            // The body is form-encoded, so "@" travels as %40 and the plus of a phone number as
            // %2B; a bare plus would be read as a space.
            EXPECT_EQ(h.http.sent[0].body, c.body);
            // No answer is canned for the registration paths, so the request stays open and the
            // loader can be observed until answer() is called.
            EXPECT_TRUE(formLoaderShown(form));
            h.http.answer(c.path, R"({"err":"0"})");
            h.frame();
            EXPECT_FALSE(h.shown("**/Main_AddAccountPanel"));
            EXPECT_TRUE(h.shown("**/Withdrawal_Screen")) << "back on the withdrawal screen, which reloads";
            // The log was emptied before the press, so this one lookup is the reload and not the
            // first opening of the screen.
            EXPECT_EQ(sentTo("api/vpa/find"), 1);
        }
        h.advance(3);
    }
}

// The Amazon Pay number is typed as the registration checks see it: letters, any length and
// any sign reach the request as typed; only white space is refused, by the check's toast.
TEST_F(AccountsTest, TheAmazonPayFieldTakesWhatItsChecksAccept) {
    auto* panel = payout::AddAccountPanel::instance;
    for (std::string typed : {"amazonpayuser", "98765000019876500001", "+91-98765-00001", "asha.rao@pay"}) {
        panel->OnAddAmazon_Click();
        auto& field = input("**/Contact_inputfield");
        field.setText("");
        // The text goes in through type() here, where the other registration tests use setText().
        // The comparison below fails if the field drops or shortens any of it.
        field.type(typed);
        EXPECT_EQ(field.text(), typed);
        h.http.sent.clear();
        addButton("Amazon_Account").press();
        ASSERT_EQ(h.http.sent.size(), 1u) << typed;
        EXPECT_EQ(h.http.pathOf(h.http.sent[0]), "api/amazon/register");
        // Each round is answered before the next one opens the form again, as a form with a
        // request outstanding sends no second one.
        h.http.answer("api/amazon/register", R"({"err":"0"})");
        h.advance(3);
    }
    panel->OnAddAmazon_Click();
    input("**/Contact_inputfield").setText("");
    // The blank has to reach the check for the toast to appear: had the field swallowed it,
    // "9876500001" would have been accepted and sent.
    input("**/Contact_inputfield").type("98765 00001");
    addButton("Amazon_Account").press();
    EXPECT_EQ(h.lastToast(), "Enter valid Mobile Number");
}

TEST_F(AccountsTest, AFailedRegistrationKeepsTheFormAndItsInputUntilItIsOpenedAgain) {
    auto* panel = payout::AddAccountPanel::instance;
    panel->OnAddUpi_Click();
    input("**/UPI_inputfield").setText("asha@okbank");
    // Canned before the press, so the failure is delivered by the next frame. The form must then
    // stay usable: still open, loader gone and the typed id intact for another try.
    h.http.reply("api/vpa/register", "{}", 400);
    addButton("Upi_Account").press();
    h.frame();
    EXPECT_EQ(h.lastToast(), "Fail to add UPI");
    EXPECT_TRUE(h.shown("**/Upi_Account"));
    EXPECT_FALSE(formLoaderShown("Upi_Account"));
    EXPECT_EQ(input("**/UPI_inputfield").text(), "asha@okbank");
    // The text is looked at only after both closing and opening, so this holds whichever of the
    // two steps empties the field.
    panel->OnCloseAccount_Click();
    panel->OnAddUpi_Click();
    EXPECT_EQ(input("**/UPI_inputfield").text(), "");
}

// The backend's reason follows the kind's failure text, so that a bad IFSC says so.
TEST_F(AccountsTest, AFailedRegistrationSaysTheBackendsReason) {
    auto* panel = payout::AddAccountPanel::instance;
    panel->OnAddBank_Click();
    input("**/AccountNo_inputfield").setText("123456789012");
    // "BAD" has no white space and so passes the form's own checks; only the backend can turn it
    // down, which is what brings its msg into the toast.
    input("**/IFSC_inputfield").setText("BAD");
    h.http.reply("api/bank-transfer/register", R"({"msg":"Invalid IFSC code","err":"1"})", 400);
    addButton("Bank_Account").press();
    h.frame();
    // The whole list of toasts is compared, so a second toast, for instance one with the plain
    // failure text, would fail the test.
    EXPECT_EQ(h.toasts(), std::vector<std::string>{"Fail to add Bank Account: Invalid IFSC code"});
    EXPECT_TRUE(h.shown("**/Bank_Account"));
}

TEST_F(AccountsTest, ABurstOnAnAddButtonSendsOneRegistration) {
    auto* panel = payout::AddAccountPanel::instance;
    struct Case {
        const char* form;
        std::vector<std::pair<std::string, std::string>> inputs;
        const char* path;
    } cases[] = {
        {"Upi_Account", {{"UPI_inputfield", "asha@okbank"}}, "api/vpa/register"},
        {"Bank_Account", {{"AccountNo_inputfield", "123456789"}, {"IFSC_inputfield", "SBIN0001234"}}, "api/bank-transfer/register"},
        {"Amazon_Account", {{"Contact_inputfield", "9876500002"}}, "api/amazon/register"},
    };
    for (auto& c : cases) {
        std::string form = c.form;
        form == "Upi_Account" ? panel->OnAddUpi_Click() : form == "Bank_Account" ? panel->OnAddBank_Click() : panel->OnAddAmazon_Click();
        for (auto& [name, text] : c.inputs) input("**/" + name).setText(text);
        // The form component is fetched as well as its button, so that the handler can be called
        // directly and its registering() state read.
        auto& form_ = component<payout::RegistrationForm>("**/" + form);
        for (int i = 0; i < 6; ++i) {
            addButton(form).press();
            // Calling the handler past the button means that the form itself has to refuse
            // repeats, even if the button would ignore a press. Six rounds make twelve attempts,
            // all while the first request is unanswered.
            form_.OnAddButton_Click();
        }
        h.frame();
        EXPECT_EQ(sentTo(c.path), 1) << form;
        h.http.answer(c.path, "{}");
        h.frame();
        // The answer has to end the registering state, or the form could never send again.
        EXPECT_FALSE(form_.registering());
        h.advance(1.5);
    }
}

// Follows one selection across two rows: the Update button swaps a row's button panel for its
// update panel, and selecting another row must close whichever of the two was open.
TEST_F(AccountsTest, SelectingARowShowsItsButtonsAndHidesThoseOfTheRowBefore) {
    select("UpiCell");
    auto& upi = row("UpiCell");
    auto& bank = row("BankCell");
    EXPECT_TRUE(upi.find("Button_Panel")->activeSelf());
    rowButton(upi, "Button_Panel/Update").press();
    EXPECT_FALSE(upi.find("Button_Panel")->activeSelf());
    EXPECT_TRUE(upi.find("Update_Panel")->activeSelf());
    select("BankCell");
    // The UPI row was left with its update panel open, not its button panel, so both have to be
    // checked after the selection moves on.
    EXPECT_FALSE(upi.find("Update_Panel")->activeSelf());
    EXPECT_FALSE(upi.find("Button_Panel")->activeSelf());
    EXPECT_TRUE(bank.find("Button_Panel")->activeSelf());
    // The row keeps the whole account number here although its label shows a masked one.
    EXPECT_EQ(bank.getComponent<payout::AccountRow>()->SelectedUser, "111222333");
    rowButton(bank, "Button_Panel/BtnPanel_Close").press();
    EXPECT_FALSE(bank.find("Button_Panel")->activeSelf());
    EXPECT_TRUE(bank.find("toggle")->getComponent<engine::Toggle>()->isOn()) << "closing keeps the selection";
    close();
    // The screen reads the accounts anew, and the bank row that was still selected before closing
    // must not come back selected.
    reopen();
    EXPECT_FALSE(screen().MainToggleGroup->anyTogglesOn()) << "a reload selects nothing";
}

// The checks keep the order used at registration, the bank number before the IFSC, so "12 3" with
// an empty IFSC complains about the number. Some toasts for empty fields are worded differently
// from the registration ones, so the two sets of texts cannot be swapped.
TEST_F(AccountsTest, UpdateChecksOfEachKind) {
    struct Case {
        const char* cell;
        std::vector<std::pair<std::string, std::string>> inputs;
        const char* toast;
    } cases[] = {
        {"UpiCell", {{"Update_Inputfield", ""}}, "Enter your UPI Id"},
        {"UpiCell", {{"Update_Inputfield", "New@upi"}}, "Please Enter valid UPI Id"},
        {"UpiCell", {{"Update_Inputfield", "new\u00A0x@upi"}}, "Please Enter valid UPI Id"},
        {"BankCell", {{"Account_Inputfield", ""}, {"IFSC_Inputfield", "X"}}, "Please Enter you Account Number for Update!"},
        {"BankCell", {{"Account_Inputfield", "12 3"}, {"IFSC_Inputfield", ""}}, "Enter valid Bank Account Number"},
        {"BankCell", {{"Account_Inputfield", "123456789"}, {"IFSC_Inputfield", ""}}, "Please Enter you IFSC for Update!"},
        {"BankCell", {{"Account_Inputfield", "123456789"}, {"IFSC_Inputfield", "SB IN"}}, "Enter valid Bank IFSC Code"},
        {"AmazonCell", {{"Update_Inputfield", ""}}, "Please Enter new Mobile for Update!"},
        {"AmazonCell", {{"Update_Inputfield", "98765\t00001"}}, "Enter valid Mobile Number"},
    };
    for (auto& c : cases) {
        auto& r = row(c.cell);
        select(c.cell);
        rowButton(r, "Button_Panel/Update").press();
        for (auto& [name, text] : c.inputs) r.find("Update_Panel/" + name)->getComponent<engine::InputField>()->setText(text);
        h.http.sent.clear();
        rowButton(r, "Update_Panel/Update_Done").press();
        EXPECT_EQ(h.lastToast(), c.toast) << c.cell;
        // The checks come before the lookup: a refused update sends not even a find, and the
        // loader stays hidden.
        EXPECT_TRUE(h.http.sent.empty());
        EXPECT_FALSE(h.shown("**/WithdrawalLoader"));
        h.advance(3);
    }
}

TEST_F(AccountsTest, UpdateGoesThroughTheLookupToTheFirstMatchingRecordAndReloads) {
    // Two records share the same id text, so matching by value is ambiguous and the first in the
    // list has to win. The reopen that follows makes the screen load from this answer.
    h.http.reply("api/vpa/find", R"({"data":[{"_id":"first","vpa":"a@upi"},{"_id":"second","vpa":"a@upi"}]})");
    reopen();
    auto& r = row("UpiCell");
    select("UpiCell");
    rowButton(r, "Button_Panel/Update").press();
    r.find("Update_Panel/Update_Inputfield")->getComponent<engine::InputField>()->setText("b@upi");
    // Drops the requests made by the reopen, so the finds counted at the end are the update's
    // lookup and the reload after it.
    h.http.sent.clear();
    rowButton(r, "Update_Panel/Update_Done").press();
    // The second press falls while the first is still in progress and must not start another
    // lookup or update.
    rowButton(r, "Update_Panel/Update_Done").press();
    EXPECT_TRUE(h.shown("**/WithdrawalLoader"));
    h.frame();
    ASSERT_EQ(sentTo("api/vpa/update"), 1) << "one update for the one record, however often pressed";
    // The record's id comes from the lookup, found by the old value a@upi, while the vpa field
    // carries the new one.
    EXPECT_EQ(h.http.lastTo("api/vpa/update")->body, "vpa_id=first&vpa=b%40upi");
    h.http.answer("api/vpa/update", "{}");
    h.advance(1.5);
    EXPECT_EQ(sentTo("api/vpa/find"), 2) << "the lookup, then the reload";
    EXPECT_FALSE(h.shown("**/WithdrawalLoader"));
}

// The row's panels close on failure but its toggle stays on, so the user can start the update
// again without choosing the account anew.
TEST_F(AccountsTest, AFailedUpdateHidesThePanelsAndKeepsTheRowSelected) {
    auto& r = row("BankCell");
    select("BankCell");
    rowButton(r, "Button_Panel/Update").press();
    r.find("Update_Panel/Account_Inputfield")->getComponent<engine::InputField>()->setText("999888777");
    r.find("Update_Panel/IFSC_Inputfield")->getComponent<engine::InputField>()->setText("HDFC0000001");
    h.http.reply("api/bank-transfer/update", "{}", 500);
    rowButton(r, "Update_Panel/Update_Done").press();
    h.advance(0.5);
    // The lookup has to search for the old number, 111222333, to find bankAccount-1; the number
    // and IFSC in the body are the newly typed ones.
    EXPECT_EQ(h.http.lastTo("api/bank-transfer/update")->body, "banktransfer_id=bankAccount-1&bankAccount=999888777&ifsc=HDFC0000001");
    EXPECT_EQ(h.lastToast(), "Fail to update \n please try again later.");
    EXPECT_FALSE(r.find("Update_Panel")->activeSelf());
    EXPECT_FALSE(r.find("Button_Panel")->activeSelf());
    EXPECT_TRUE(r.find("toggle")->getComponent<engine::Toggle>()->isOn());
    EXPECT_FALSE(h.shown("**/WithdrawalLoader"));
}

TEST_F(AccountsTest, DeleteSendsOnlyTheKindsIdInOrder) {
    // All three id fields are present in each request, with the two that do not apply left empty.
    // The body is compared as text, so the order of the keys matters as well.
    struct Case {
        const char* cell;
        const char* path;
        const char* body;
    } cases[] = {
        {"UpiCell", "api/vpa/delete", R"({"vpa_id":"vpa-1","banktransfer_id":"","amazon_id":""})"},
        {"BankCell", "api/bank-transfer/delete", R"({"vpa_id":"","banktransfer_id":"bankAccount-1","amazon_id":""})"},
        {"AmazonCell", "api/amazon/delete", R"({"vpa_id":"","banktransfer_id":"","amazon_id":"mobileNo-1"})"},
    };
    for (auto& c : cases) {
        // The canned find answers still list all three accounts after a delete, so the reload
        // brings the rows back and the next case finds its own.
        select(c.cell);
        rowButton(row(c.cell), "Button_Panel/Delete").press();
        confirmDelete();
        h.frame();
        auto* sent = h.http.lastTo(c.path);
        ASSERT_NE(sent, nullptr) << c.cell;
        EXPECT_EQ(sent->method, "DELETE");
        EXPECT_EQ(sent->contentType, "application/json");
        EXPECT_EQ(sent->body, c.body);
        h.http.answer(c.path, "{}");
        h.advance(1.5);
        // A delete ends in a reload, which leaves no row selected; the next case has to select its
        // row first.
        EXPECT_FALSE(screen().MainToggleGroup->anyTogglesOn());
        EXPECT_EQ(h.lastToast(), "Account deleted") << c.cell;
    }
}

// A delete asks first and names the account as shown; Cancel sends nothing, Delete sends it.
TEST_F(AccountsTest, ADeleteIsAskedFirstAndOnlyAConfirmedOneGoesOut) {
    select("BankCell");
    rowButton(row("BankCell"), "Button_Panel/Delete").press();
    h.frame();
    EXPECT_TRUE(h.shown("**/DeleteConfirmPanel"));
    EXPECT_EQ(h.text("**/DeleteConfirmPanel/**/Question"), "Delete \u2022\u2022\u2022\u2022\u20222333?");
    // The count still stands at the find sent when the screen opened: the lookup for the delete
    // must wait for the confirmation.
    EXPECT_EQ(sentTo("api/bank-transfer/find"), 1) << "the screen's own read only";
    component<engine::Button>("**/CancelDelete").press();
    h.advance(1.0);
    EXPECT_FALSE(h.shown("**/DeleteConfirmPanel"));
    EXPECT_EQ(sentTo("api/bank-transfer/delete"), 0);
    EXPECT_FALSE(h.shown("**/WithdrawalLoader"));

    // Delete is pressed on the same row with no new selection, so a cancelled question must leave
    // the row able to ask again.
    rowButton(row("BankCell"), "Button_Panel/Delete").press();
    confirmDelete();
    h.frame();
    EXPECT_FALSE(h.shown("**/DeleteConfirmPanel"));
    EXPECT_EQ(sentTo("api/bank-transfer/delete"), 1);
}

// The bank account number shows only its last four digits; the requests carry it whole.
TEST_F(AccountsTest, ABankAccountIsShownMaskedAndSentWhole) {
    // Each character before the last four becomes one bullet, so nine digits give five bullets and
    // twelve give eight. Four characters or fewer have nothing in front to hide and are shown as
    // they are.
    struct Case {
        const char* account;
        const char* shown;
    } cases[] = {{"111222333", "\u2022\u2022\u2022\u2022\u20222333"}, {"1234", "1234"}, {"12", "12"}, {"", ""},
                 {"123456789012", "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u20229012"}};
    for (auto& c : cases) EXPECT_EQ(payout::maskedAccount(c.account), c.shown) << c.account;
    EXPECT_EQ(row("BankCell").find("toggle/Label")->getComponent<engine::Text>()->text, "\u2022\u2022\u2022\u2022\u20222333");
    EXPECT_EQ(row("UpiCell").find("toggle/Label")->getComponent<engine::Text>()->text, "a@upi") << "only bank accounts are masked";
    select("BankCell");
    rowButton(row("BankCell"), "Button_Panel/Delete").press();
    confirmDelete();
    h.frame();
    // The lookup finds the record by its number. Had the masked label been used for the search, no
    // record would match and there would be no id to send.
    EXPECT_EQ(h.http.lastTo("api/bank-transfer/delete")->body, R"({"vpa_id":"","banktransfer_id":"bankAccount-1","amazon_id":""})")
        << "the lookup matched the whole number";
}

TEST_F(AccountsTest, ADeleteWhoseRecordIsGoneEndsWithAToast) {
    select("AmazonCell");
    // Replaced only after the screen has loaded: the row is still there to press, but the lookup
    // behind its delete now finds no record.
    h.http.reply("api/amazon/find", R"({"data":[]})");
    rowButton(row("AmazonCell"), "Button_Panel/Delete").press();
    confirmDelete();
    h.frame();
    // With no record there is no id, so no delete may go out, and the loader has to be taken down
    // on this path as well.
    EXPECT_EQ(sentTo("api/amazon/delete"), 0);
    EXPECT_EQ(h.lastToast(), "Account not found, please select it again");
    EXPECT_FALSE(h.shown("**/WithdrawalLoader"));
}

}  // namespace
