/*
 * Runs the server as a child process and makes blocking HTTP calls to it. Starting comes first,
 * because the base URL is read from the line the child prints. The REST calls go through one
 * helper that runs a private event loop per request, and a failed response becomes an exception
 * with its status and body. Signing in yields the token that the other calls take.
 */
#include "support/DevServer.h"

#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

#include "platform/http/BeastHttpClient.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/IoLoop.h"
#include "support/TestPaths.h"

namespace testsupport {

namespace {

// Turns the callback client into a blocking call: each request gets its own io_context and client,
// run until the handler sets `done` or 30 seconds pass. A response with `ok` false is returned
// like any other, so callers must check it.
platform::HttpResponse exchange(platform::HttpRequest request) {
    boost::asio::io_context io;
    platform::BeastHttpClient client(io);
    platform::HttpResponse out;
    bool done = false;
    client.send(std::move(request), [&](platform::HttpResponse r) {
        out = std::move(r);
        done = true;
    });
    if (!IoLoop::runUntil(io, [&] { return done; }, 30)) throw std::runtime_error("devserver request timed out");
    return out;
}

}  // namespace

DevServer DevServer::start(const std::string& stateDir, const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& env) {
    // Port 0 lets the system pick a free port, so the real one is known only from the line the
    // server prints.
    std::vector<std::string> argv{"node", sourceDir() + "/devserver", "--port", "0", "--state", stateDir};
    argv.insert(argv.end(), args.begin(), args.end());
    auto p = ChildProcess::start(argv, env);
    auto line = p.readLineMatching(std::regex("^devserver listening "), 30);
    if (!line) throw std::runtime_error("devserver did not start: " + p.transcript());
    // The pattern is anchored at the start of the line, so cutting off the prefix leaves just the
    // URL.
    DevServer s{line->substr(std::string("devserver listening ").size()), std::move(p)};
    return s;
}

std::string DevServer::wsUrl() const { return "ws" + url.substr(4); }

std::uint16_t DevServer::port() const {
    // The last colon is the one before the port; stoi stops at the trailing slash, so "8080/"
    // gives 8080.
    auto colon = url.rfind(':');
    return static_cast<std::uint16_t>(std::stoi(url.substr(colon + 1)));
}

SignedInUser DevServer::signIn(const std::string& mobile, const std::string& otp) {
    auto reg = exchange(platform::HttpRequest::form(url + "api/register", {{"mobile", "+91" + mobile}, {"deviceId", "e2e"}}));
    if (!reg.ok) throw std::runtime_error("register failed: " + std::to_string(reg.status) + " " + reg.body);
    auto body = nlohmann::json::parse(reg.body);
    SignedInUser user{mobile, body["data"]["Token"].get<std::string>(), body["data"]["_id"].get<std::string>()};
    auto verify = platform::HttpRequest::form(url + "api/register-verify", {{"otp", otp}, {"deviceId", "e2e"}});
    // The token from the register reply is already needed here, and the same token is what the
    // caller gets back.
    verify.header("Authorization", "Bearer " + user.token);
    auto ver = exchange(std::move(verify));
    if (!ver.ok) throw std::runtime_error("verify failed: " + std::to_string(ver.status) + " " + ver.body);
    return user;
}

nlohmann::json DevServer::getJson(const std::string& path, const std::string& token) const {
    auto request = platform::HttpRequest::get(url + path);
    if (!token.empty()) request.header("Authorization", "Bearer " + token);
    auto r = exchange(std::move(request));
    if (!r.ok) throw std::runtime_error("GET " + path + " failed: " + std::to_string(r.status) + " " + r.body);
    return nlohmann::json::parse(r.body);
}

std::string DevServer::settledWinner(const std::string& token) const {
    auto top = getJson("api/top-10", token);
    // The field is compared as the text "1"; a player without it is passed over, and the first
    // match in the server's order is returned.
    for (auto& u : top["data"])
        if (u.value("ludo_winner", "") == "1") return u.value("_id", "");
    return "";
}

nlohmann::json DevServer::postForm(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields,
                                   const std::string& token) const {
    auto request = platform::HttpRequest::form(url + path, fields);
    request.header("Authorization", "Bearer " + token);
    auto r = exchange(std::move(request));
    if (!r.ok) throw std::runtime_error("POST " + path + " failed: " + std::to_string(r.status) + " " + r.body);
    return nlohmann::json::parse(r.body);
}

nlohmann::json DevServer::send(platform::HttpRequest request) {
    // Built before the move, since the error text below can no longer rely on the request.
    std::string what = request.method + " " + request.url;
    auto r = exchange(std::move(request));
    if (!r.ok) throw std::runtime_error(what + " failed: " + std::to_string(r.status) + " " + r.body);
    return nlohmann::json::parse(r.body);
}

void DevServer::storeSignIn(const std::string& prefsFile, const SignedInUser& user) {
    platform::SqlitePreferenceStore prefs(prefsFile);
    prefs.setString("Token", user.token);
    prefs.setString("User", user.mobile);
    prefs.setString("Contact", user.mobile);
    prefs.setString("User_ID", user.id);
}

}  // namespace testsupport
