#pragma once
// The deployment's settings: one JSON file plus environment overrides. Defaults point at the
// devserver on loopback so the app runs out of the box.

#include <map>
#include <string>

namespace core {

struct Settings {
    std::string baseUrl = "http://127.0.0.1:3000/";  // always ends with "/"
    std::string realtimeUrl = "ws://127.0.0.1:3000/socket.io/?EIO=4&transport=websocket";
    std::string leagueUrl = "http://127.0.0.1:3000/league/";
    // The gateway and analytics addresses may be relative: they then lie under baseUrl.
    std::string gatewayOrdersUrl = "gateway/pg/orders";
    std::string gatewayApiUrl = "gateway/";  // always ends with "/"
    std::string analyticsUrl;                // the events collector; empty: JSON lines to a file
    std::string gatewayAppId;   // secret-bearing values come from the file or the environment only
    std::string gatewaySecret;
    std::string freePlayCode;
    std::string updateUrl = "https://play.google.com/store/apps/details?id=com.tablorix.ludo";
    std::string refrelLink = "https://play.google.com/store/apps/details?id=com.tablorix.ludo";
    std::string shareText;
    std::string socialIdPlaceholder;
    std::string caFile;  // an extra trusted CA certificate (PEM)

    // Reads `file` (missing keys keep their defaults), then the environment. Throws
    // std::runtime_error naming the file and the problem.
    static Settings load(const std::string& file, const std::map<std::string, std::string>& env);
    static Settings fromJsonText(const std::string& text, const std::map<std::string, std::string>& env);
    static std::map<std::string, std::string> processEnvironment();
};

// "ws://host:port/" or a full socket.io URL: the URL the channel connects to.
std::string realtimeSocketUrl(const std::string& endpoint);

}  // namespace core
