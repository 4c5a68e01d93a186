/*
 * Keeps each request in two places: a permanent log for assertions and a queue of those still
 * waiting for an answer. A test empties the queue either with canned replies by path, delivered on
 * a flush, or by answering one request by hand. Handlers run inside those calls and may send
 * again, so the queue is kept consistent before they run.
 */
#include "support/FakeHttpClient.h"

namespace testsupport {

void FakeHttpClient::send(platform::HttpRequest request, platform::HttpCallback done) {
    sent.push_back(request);
    pending.push_back({std::move(request), std::move(done)});
}

void FakeHttpClient::reply(const std::string& path, std::string body, int status) {
    // A later reply() or fail() for the same path replaces the earlier one. Flushing does not use
    // an entry up, so it answers repeated requests too.
    canned_[path] = Canned{false, status, std::move(body)};
}

void FakeHttpClient::fail(const std::string& path) { canned_[path] = Canned{true, 0, ""}; }

std::string FakeHttpClient::pathOf(const platform::HttpRequest& r) const {
    std::string u = r.url;
    if (u.starts_with(baseUrl)) u = u.substr(baseUrl.size());
    auto q = u.find('?');
    return q == std::string::npos ? u : u.substr(0, q);
}

// The pointer refers into `sent`, so the next send() may invalidate it.
const platform::HttpRequest* FakeHttpClient::lastTo(const std::string& path) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
        if (pathOf(*it) == path) return &*it;
    return nullptr;
}

int FakeHttpClient::countTo(const std::string& path) const {
    int n = 0;
    for (auto& r : sent) n += pathOf(r) == path;
    return n;
}

int FakeHttpClient::flush() {
    int answered = 0;
    std::deque<Pending> keep;
    // The queue is taken out first because handlers may call send(), which would otherwise grow
    // the deque during the loop. Such new requests wait for the next flush.
    auto queue = std::exchange(pending, {});
    for (auto& p : queue) {
        auto it = canned_.find(pathOf(p.request));
        if (it == canned_.end()) {
            keep.push_back(std::move(p));
            continue;
        }
        platform::HttpResponse r;
        if (it->second.transportFailure) {
            r.error = "connection refused";
        } else {
            r.status = it->second.status;
            r.ok = r.status < 400;
            r.body = it->second.body;
        }
        p.done(std::move(r));
        ++answered;
    }
    for (auto& p : pending) keep.push_back(std::move(p));  // sent by the handlers just run
    pending = std::move(keep);
    return answered;
}

bool FakeHttpClient::answer(const std::string& path, std::string body, int status) {
    platform::HttpResponse r;
    r.status = status;
    r.ok = status < 400;
    r.body = std::move(body);
    return answerWith(path, std::move(r));
}

bool FakeHttpClient::answerWith(const std::string& path, platform::HttpResponse response) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (pathOf(it->request) != path) continue;
        auto p = std::move(*it);
        // Removed before the handler runs, since a send() from inside it would invalidate the
        // iterator.
        pending.erase(it);
        p.done(std::move(response));
        return true;
    }
    return false;
}

}  // namespace testsupport
