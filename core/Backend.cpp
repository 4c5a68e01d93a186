#include "core/Backend.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/GlobalVariables.h"
#include "core/Services.h"
#include "core/Session.h"
#include "core/Toast.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"

namespace core {

namespace {

// An early GET's answer, or who waits for it.
struct Prefetched {
    std::string url;
    std::string authorization;
    std::uint64_t session = 0;
    std::optional<platform::HttpResponse> answer;
    platform::HttpCallback taker;
};
std::shared_ptr<Prefetched> gPrefetched;

// The early answer of `request`, once: true when it was taken (`done` then has it or will).
bool takePrefetched(const platform::HttpRequest& request, std::uint64_t session, platform::HttpCallback& done) {
    auto p = gPrefetched;
    if (!p || request.method != "GET" || request.url != p->url || session != p->session) return false;
    const auto* auth = request.findHeader("Authorization");
    if ((auth ? *auth : std::string()) != p->authorization) return false;
    gPrefetched.reset();
    if (p->answer) done(std::move(*p->answer));
    else p->taker = std::move(done);
    return true;
}

// A completion that resumes at once with a prepared failure, without a request.
Reply failNow(std::string error) {
    return Reply([error = std::move(error)](std::function<void(platform::HttpResponse)> done) {
        platform::HttpResponse r;
        r.error = error;
        done(std::move(r));
    });
}

}  // namespace

std::string Backend::url(const Endpoint& e, std::initializer_list<std::string> segments) {
    std::string u = GlobalVariables::Base_Url + std::string(e.path);
    // The slash comes from here, not from the endpoint: path "api/offer" with segment "7" gives
    // base + "api/offer/7".
    for (auto& s : segments) u += "/" + platform::encodePathSegment(s);
    return u;
}

std::string Backend::authorizationValue() { return "Bearer " + prefs().getString("Token"); }

Reply Backend::send(const Endpoint& e, platform::HttpRequest request) {
    if (e.authorised) request.header("Authorization", authorizationValue());
    std::string toast(e.failureToast);
    std::string path(e.path);
    return Reply([request = std::move(request), toast, path](std::function<void(platform::HttpResponse)> done) mutable {
        auto session = Session::current();
        platform::HttpCallback answered = [done = std::move(done), toast, path, session](platform::HttpResponse r) {
            // The user who asked has logged out: what the answer says is not theirs to keep now.
            if (session != Session::current()) return platform::log::info("answer of {} dropped: its session has ended", path);
            if (!r.ok) {
                platform::log::warn("request {} failed: status {} {}", path, r.status, r.error);
                if (!toast.empty()) core::Toast::show(toast);
            }
            done(std::move(r));
        };
        if (takePrefetched(request, session, answered)) return;
        http().send(std::move(request), std::move(answered));
    });
}

void Backend::prefetch(const Endpoint& e) {
    if (e.form != RequestForm::Get) return;  // only a read may be asked for before anyone wants it
    auto request = platform::HttpRequest::get(url(e));
    if (e.authorised) request.header("Authorization", authorizationValue());
    auto p = std::make_shared<Prefetched>();
    p->url = request.url;
    p->authorization = e.authorised ? authorizationValue() : "";
    p->session = Session::current();
    gPrefetched = p;
    http().send(std::move(request), [p](platform::HttpResponse r) {
        if (!p->taker) {
            p->answer = std::move(r);
            return;
        }
        auto taker = std::move(p->taker);
        p->taker = nullptr;
        taker(std::move(r));
    });
}

void Backend::endPrefetch() { gPrefetched.reset(); }

Reply exchange(platform::HttpRequest request) {
    return Reply([request = std::move(request)](std::function<void(platform::HttpResponse)> done) mutable {
        http().send(std::move(request), std::move(done));
    });
}

Reply Backend::get(const Endpoint& e, std::initializer_list<std::string> segments) {
    return send(e, platform::HttpRequest::get(url(e, segments)));
}

Reply Backend::postForm(const Endpoint& e, const FormFields& fields) {
    return send(e, platform::HttpRequest::form(url(e), fields));
}

Reply Backend::deleteJson(const Endpoint& e, const nlohmann::ordered_json& body) {
    return send(e, platform::HttpRequest::raw("DELETE", url(e), "application/json", body.dump()));
}

Reply Backend::uploadFile(const Endpoint& e, const std::string& field, const std::string& fileName,
                          const std::string& mimeType, const std::string& bytes) {
    return send(e, platform::HttpRequest::multipart(url(e), field, fileName, mimeType, bytes));
}

// The path is appended to the base URL, which ends in "/". What would leave the origin, or be
// read as a URL of its own, is refused: a ":" in the first segment (a scheme), a leading "/",
// a back slash, control characters and dot segments. A ":" further on is a path character.
bool Backend::isSafePicturePath(const std::string& p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string::npos) return false;
    if (std::any_of(p.begin(), p.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F || c == ' '; })) return false;
    // With no ":" find gives npos, which is never smaller, so the path passes. "a:b/c" is refused
    // (1 < 3) and "a/b:c" passes (3 > 1).
    if (p.find(':') < p.find('/')) return false;
    std::size_t start = 0;
    while (start <= p.size()) {
        auto end = p.find('/', start);
        auto seg = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (seg == ".." || seg == "." || seg.find("%2e") != std::string::npos || seg.find("%2E") != std::string::npos)
            return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

Reply Backend::picture(const std::string& picturePath) {
    if (!isSafePicturePath(picturePath)) {
        platform::log::warn("picture path refused: it leaves the backend");
        // The caller awaits a refusal just like a real response, but it bypasses send.
        return failNow("picture path refused");
    }
    static constexpr Endpoint kPicture{"", RequestForm::Get, false, ""};
    // The path is appended unencoded so that its slashes keep separating segments; that is why the
    // check above must come first.
    return send(kPicture, platform::HttpRequest::get(GlobalVariables::Base_Url + picturePath));
}

ShowLoader::ShowLoader(engine::Element* loader) : loader_(loader ? loader->weak() : engine::WeakElement{}) {
    if (loader) loader->setActive(true);
}

ShowLoader::~ShowLoader() {
    // The element may have been destroyed while the routine waited; the weak reference then yields
    // null and nothing is touched.
    if (auto* l = loader_.get()) l->setActive(false);
}

}  // namespace core
