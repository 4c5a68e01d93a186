#pragma once
// HTTP fake: records requests; answers come from canned replies by URL path, delivered when
// the test flushes (never inside send), as the real client does.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

namespace testsupport {

class FakeHttpClient : public platform::HttpClient {
public:
    struct Pending {
        platform::HttpRequest request;
        platform::HttpCallback done;
    };

    void send(platform::HttpRequest request, platform::HttpCallback done) override;

    // A canned answer for every request whose URL path (after the base URL) equals `path`.
    void reply(const std::string& path, std::string body, int status = 200);
    void fail(const std::string& path);  // transport failure

    // Answers queued requests that have a canned reply; returns how many.
    int flush();
    // Answers the oldest pending request of `path` by hand.
    bool answer(const std::string& path, std::string body, int status = 200);
    // The same with any response: a time-out, a connection lost after the request went out.
    bool answerWith(const std::string& path, platform::HttpResponse response);

    std::vector<platform::HttpRequest> sent;
    std::deque<Pending> pending;
    std::string baseUrl = "http://backend.test/";

    std::string pathOf(const platform::HttpRequest& r) const;
    const platform::HttpRequest* lastTo(const std::string& path) const;
    int countTo(const std::string& path) const;  // requests sent to `path` so far

private:
    struct Canned {
        bool transportFailure = false;
        int status = 200;
        std::string body;
    };
    std::map<std::string, Canned> canned_;
};

}  // namespace testsupport
