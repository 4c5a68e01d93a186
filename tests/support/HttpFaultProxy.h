#pragma once
// An HTTP-aware proxy on loopback for tests of lost, late and spoiled answers. Every request
// goes on to the server unchanged; a rule picks what becomes of the answer of a request whose
// method and path match: held until released, dropped (the connection closes once the server
// has answered, so the server did the work), or replaced by another HTTP message. Other
// traffic, websockets included, passes through untouched. It runs its own io_context on its
// own thread; every call may come from the test's thread.
//
// A request is named "METHOD PATH" without the query ("GET /api/wallet"); a pattern matches
// that name exactly, or by prefix when it ends with '*' ("GET /razorpay/create/*").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class HttpFaultProxy {
public:
    HttpFaultProxy(const std::string& targetHost, std::uint16_t targetPort);
    ~HttpFaultProxy();
    HttpFaultProxy(const HttpFaultProxy&) = delete;
    HttpFaultProxy& operator=(const HttpFaultProxy&) = delete;

    std::uint16_t port() const;
    std::string url() const;    // "http://127.0.0.1:PORT/"
    std::string wsUrl() const;  // "ws://127.0.0.1:PORT/"

    // From now until release(pattern), the answers of matching requests are held back.
    void hold(const std::string& pattern);
    // Passes the held answers on and holds no more.
    void release(const std::string& pattern);
    // The next `times` matching requests reach the server; their answers never reach the client.
    void drop(const std::string& pattern, int times = 1);
    // The next matching requests reach the server; the client gets these HTTP messages instead
    // of the server's answers, one a request, in order.
    void replace(const std::string& pattern, std::vector<std::string> messages);

    // Counts over the exchanges so far: requests seen, answers held now, answers dropped or replaced.
    int requests(const std::string& pattern) const;
    int held(const std::string& pattern) const;
    int spoiled(const std::string& pattern) const;
    // Wait until a count reaches `n`; false when `seconds` pass first (a guard, not a pause).
    bool waitForRequests(const std::string& pattern, int n, double seconds) const;
    bool waitForHeld(const std::string& pattern, int n, double seconds) const;
    bool waitForSpoiled(const std::string& pattern, int n, double seconds) const;
    // Every request seen, in order, for failure messages.
    std::vector<std::string> seen() const;

    // A whole HTTP/1.1 message with a JSON or text body, for replace().
    static std::string message(int status, const std::string& body, const std::string& contentType = "application/json");

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
