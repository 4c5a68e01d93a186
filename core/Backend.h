#pragma once
// Every call to the REST backend: the URL under the base URL, one of four request forms, the
// bearer token read afresh, a wait that never blocks, success as "completed with status
// < 400", and the endpoint's failure toast. Use inside a routine:
//     auto res = co_await Backend::get(endpoints::Wallet);
//     if (!res.ok) co_return;            // the toast has been shown

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Element.h"
#include "engine/Routine.h"
#include "platform/HttpClient.h"

namespace core {

enum class RequestForm { Get, PostForm, DeleteJson, Multipart };

struct Endpoint {
    std::string_view path;
    RequestForm form;
    bool authorised;
    std::string_view failureToast;  // empty: a silent call
};

namespace endpoints {
inline constexpr Endpoint Register{"api/register", RequestForm::PostForm, true, "Something Went Wrong!"};
inline constexpr Endpoint RegisterVerify{"api/register-verify", RequestForm::PostForm, true, "Wrong OTP!"};
inline constexpr Endpoint Update{"api/update", RequestForm::PostForm, true, ""};
inline constexpr Endpoint ForceUpdate{"api/force-update", RequestForm::Get, false, ""};
inline constexpr Endpoint GamePlaySettingTime{"api/game-play-setting-time", RequestForm::Get, true, "Something Went Wrong!"};
inline constexpr Endpoint ImageUpload{"image_upload", RequestForm::Multipart, false, ""};
inline constexpr Endpoint LudoTable{"api/ludo-table", RequestForm::Get, true, "Something Went Wrong!"};
inline constexpr Endpoint GamePlayAmountLogic{"api/game-play-amount-logic", RequestForm::Get, true, "Something Went Wrong!"};
inline constexpr Endpoint Top10{"api/top-10", RequestForm::Get, true, ""};
inline constexpr Endpoint Wallet{"api/wallet", RequestForm::Get, true, "Something Went Wrong!"};
inline constexpr Endpoint AddCashButtonDisplay{"api/add-cash-button-display", RequestForm::Get, true, "Something Went Wrong!"};
inline constexpr Endpoint Offer{"api/offer", RequestForm::Get, true, "Something Went Wrong!"};
inline constexpr Endpoint OfferById{"api/offer", RequestForm::Get, true, "Something Went Wrong!"};  // + "/" + offer id
inline constexpr Endpoint MinLimit{"api/amount/min-limit", RequestForm::Get, true, "Something Went Wrong!"};
inline constexpr Endpoint RazorpayCreate{"razorpay/create", RequestForm::Get, true, "Fail to add Cash Please try after some time!"};
inline constexpr Endpoint Transaction{"api/transaction", RequestForm::Get, true, "Something Went Wrong!"};
// Silent: a withdrawal without a readable answer is checked with the backend, not reported as failed.
inline constexpr Endpoint Withdrawal{"api/withdrawal", RequestForm::PostForm, true, ""};
inline constexpr Endpoint WithdrawalToday{"api/withdrawal/today", RequestForm::Get, true, ""};
// Silent: the history's newest rows read after a match that ended while the player was away.
inline constexpr Endpoint TransactionCheck{"api/transaction", RequestForm::Get, true, ""};
inline constexpr Endpoint WalletCheck{"api/wallet", RequestForm::Get, true, ""};  // the wallet re-read while checking
inline constexpr Endpoint VpaFind{"api/vpa/find", RequestForm::Get, true, "Something Went Wrong!"};
inline constexpr Endpoint BankFind{"api/bank-transfer/find", RequestForm::Get, true, "Something Went Wrong!"};
inline constexpr Endpoint AmazonFind{"api/amazon/find", RequestForm::Get, true, "Something Went Wrong!"};
inline constexpr Endpoint VpaRegister{"api/vpa/register", RequestForm::PostForm, true, "Fail to add UPI"};
inline constexpr Endpoint BankRegister{"api/bank-transfer/register", RequestForm::PostForm, true, "Fail to add Bank Account"};
inline constexpr Endpoint AmazonRegister{"api/amazon/register", RequestForm::PostForm, true, "Fail to add Amazon Pay"};
inline constexpr Endpoint VpaUpdate{"api/vpa/update", RequestForm::PostForm, true, "Fail to update \n please try again later."};
inline constexpr Endpoint BankUpdate{"api/bank-transfer/update", RequestForm::PostForm, true, "Fail to update \n please try again later."};
inline constexpr Endpoint AmazonUpdate{"api/amazon/update", RequestForm::PostForm, true, "Fail to update \n please try again later."};
inline constexpr Endpoint VpaDelete{"api/vpa/delete", RequestForm::DeleteJson, true, "Fail to delete \n please try again later."};
inline constexpr Endpoint BankDelete{"api/bank-transfer/delete", RequestForm::DeleteJson, true, "Fail to delete \n please try again later."};
inline constexpr Endpoint AmazonDelete{"api/amazon/delete", RequestForm::DeleteJson, true, "Fail to delete \n please try again later."};
inline constexpr Endpoint GetLastWithdrawal{"api/get-last-withdrawal", RequestForm::Get, true, "Something Went Wrong!"};
}  // namespace endpoints

using FormFields = std::vector<std::pair<std::string, std::string>>;
using Reply = engine::Completion<platform::HttpResponse>;

class Backend {
public:
    // Base URL + path, then each outside value as one percent-encoded path segment.
    static std::string url(const Endpoint& e, std::initializer_list<std::string> segments = {});

    static Reply get(const Endpoint& e, std::initializer_list<std::string> segments = {});
    static Reply postForm(const Endpoint& e, const FormFields& fields);
    static Reply deleteJson(const Endpoint& e, const nlohmann::ordered_json& body);  // keys in their order
    static Reply uploadFile(const Endpoint& e, const std::string& field, const std::string& fileName,
                            const std::string& mimeType, const std::string& bytes);
    // A stored picture path under the base URL; a path that would leave the backend's origin
    // fails without a request.
    static Reply picture(const std::string& picturePath);
    static bool isSafePicturePath(const std::string& picturePath);

    // Any prepared request, with the endpoint's authorisation and failure toast.
    static Reply send(const Endpoint& e, platform::HttpRequest request);

    // A GET sent before the screen that asks for it exists (at start-up, while the layouts
    // load). The first get() of the same URL with the same authorisation and session takes its
    // answer, or waits for it while it is on its way, instead of sending another; one answer,
    // one taker. What is not taken by endPrefetch() is dropped, so a later call asks afresh.
    static void prefetch(const Endpoint& e);
    static void endPrefetch();
    static std::string authorizationValue();  // "Bearer " + stored "Token"
};

// A request to a service outside the backend (the payment gateway): sent as given, no
// authorisation added, no toast; awaited like a backend call.
Reply exchange(platform::HttpRequest request);

// Shows a screen's busy indicator for as long as it lives (hide also on failure and on stop).
class ShowLoader {
public:
    explicit ShowLoader(engine::Element* loader);
    ~ShowLoader();
    ShowLoader(const ShowLoader&) = delete;
    ShowLoader& operator=(const ShowLoader&) = delete;

private:
    engine::WeakElement loader_;
};

}  // namespace core
