#pragma once
// Absolute http(s)/ws(s) URL split into what a connection needs.

#include <optional>
#include <string>

namespace platform {

struct Url {
    std::string scheme;  // lower case: http, https, ws or wss
    std::string host;    // IPv6 literals without brackets
    std::string port;    // explicit or the scheme's default
    std::string target;  // path plus query, at least "/"; the fragment is dropped
    bool tls = false;
    bool defaultPort = true;

    // Value of the Host header: host, brackets for IPv6, port when not the default.
    std::string hostHeader() const;
    bool hostIsIpLiteral() const;

    // nullopt for anything else than an absolute URL of the four schemes (user info is refused too).
    static std::optional<Url> parse(const std::string& text);
};

}  // namespace platform
