#pragma once
// The devserver as a child process on a free loopback port, with the REST calls tests need to
// sign a user in.

#include <boost/asio/io_context.hpp>
#include <nlohmann/json.hpp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/HttpClient.h"
#include "support/ChildProcess.h"

namespace testsupport {

struct SignedInUser {
    std::string mobile;  // ten digits
    std::string token;
    std::string id;
};

class DevServer {
public:
    // `args` are extra command-line options; `env` extra environment (e.g. DEVSERVER_SETTINGS).
    static DevServer start(const std::string& stateDir, const std::vector<std::string>& args = {},
                           const std::vector<std::pair<std::string, std::string>>& env = {});

    std::string url;  // "http://127.0.0.1:PORT/"
    std::string wsUrl() const;
    std::uint16_t port() const;  // the PORT of `url`
    ChildProcess process;

    // Registers `mobile` and verifies it with `otp`; throws std::runtime_error on any failure.
    SignedInUser signIn(const std::string& mobile, const std::string& otp);
    // GET of `path` under the base URL (with the user's token when given), parsed; throws on failure.
    nlohmann::json getJson(const std::string& path, const std::string& token = "") const;
    // The id of the player the server counts a win for, by the players' statistics (empty when
    // none): once one match has been settled, its winner.
    std::string settledWinner(const std::string& token) const;
    // Form POST of `fields` to `path` with the user's token, parsed; throws on failure.
    nlohmann::json postForm(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields,
                            const std::string& token) const;
    // Any request to the devserver (a full URL), parsed; throws on failure.
    static nlohmann::json send(platform::HttpRequest request);
    // Writes what a signed-in client keeps ("Token", "User", "Contact", "User_ID") to a store file.
    static void storeSignIn(const std::string& prefsFile, const SignedInUser& user);
};

}  // namespace testsupport
