/*
 * Splits URL text from left to right: scheme, then fragment removal, then the authority up to the
 * first slash or question mark, with the remainder as target. Host and port come from the
 * authority, and a failed check gives nullopt rather than a partly filled Url. hostHeader later
 * rebuilds host and port from the parsed fields.
 */
#include "platform/http/Url.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

std::string toLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool hasControlOrSpace(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

bool validPort(const std::string& port) {
    // The five-digit limit runs before std::stoi, so the largest value converted is 99999 and
    // cannot overflow int.
    if (port.empty() || port.size() > 5) return false;
    if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    int value = std::stoi(port);
    return value > 0 && value <= 65535;
}

// Splits "host[:port]" or "[v6]:port"; false when malformed.
bool splitAuthority(const std::string& authority, std::string& host, std::string& port) {
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        std::string rest = authority.substr(close + 1);
        if (rest.empty()) return !host.empty();
        if (rest.front() != ':') return false;
        port = rest.substr(1);
        return !host.empty();
    }
    // Cuts at the first colon, so an unbracketed "::1" has an empty host and is refused, while
    // "a:1:2" leaves port "1:2" for validPort to refuse.
    auto colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string::npos) port = authority.substr(colon + 1);
    return !host.empty() && (colon == std::string::npos || !port.empty());
}

}  // namespace

std::string Url::hostHeader() const {
    // Host ::1 with port 8443 gives "[::1]:8443"; without the brackets the port could not be told
    // from the address.
    std::string out = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (!defaultPort) out += ":" + port;
    return out;
}

bool Url::hostIsIpLiteral() const {
    boost::system::error_code ec;
    boost::asio::ip::make_address(host, ec);
    return !ec;
}

std::optional<Url> Url::parse(const std::string& text) {
    if (text.empty() || hasControlOrSpace(text)) return std::nullopt;
    auto schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    Url url;
    url.scheme = toLower(text.substr(0, schemeEnd));
    if (url.scheme == "http" || url.scheme == "ws") url.port = "80";
    else if (url.scheme == "https" || url.scheme == "wss") url.port = "443", url.tls = true;
    else return std::nullopt;

    std::string rest = text.substr(schemeEnd + 3);
    auto fragment = rest.find('#');
    if (fragment != std::string::npos) rest.erase(fragment);
    auto targetStart = rest.find_first_of("/?");
    std::string authority = rest.substr(0, targetStart);
    url.target = targetStart == std::string::npos ? "/" : rest.substr(targetStart);
    if (url.target.front() == '?') url.target.insert(0, "/");
    if (authority.find('@') != std::string::npos) return std::nullopt;

    std::string port;
    if (!splitAuthority(authority, url.host, port)) return std::nullopt;
    if (!port.empty()) {
        if (!validPort(port)) return std::nullopt;
        // url.port still holds the scheme's default here, so the comparison must come before the
        // assignment.
        url.defaultPort = port == url.port;
        url.port = port;
    }
    // A colon can only have come from the bracket form, which must then hold a real address.
    if (url.host.find(':') != std::string::npos && !url.hostIsIpLiteral()) return std::nullopt;
    url.host = toLower(url.host);
    return url;
}

}  // namespace platform
