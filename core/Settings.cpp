/*
 * Builds the settings in layers: the struct's defaults, then the JSON text, then the environment.
 * fromJsonText() applies them in that order and validates last, so the checks and the slash rules
 * see the final values whatever their source. load() adds the file reading and puts the file's
 * name into errors.
 */
#include "core/Settings.h"

#include "core/Format.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace core {

namespace {

// A missing key leaves the default, while an empty string replaces it. A key that is present with
// another type, null included, throws.
void readString(const nlohmann::json& j, const char* key, std::string& into) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) throw std::runtime_error(std::string("setting '") + key + "' must be text");
    into = it->get<std::string>();
}

// An empty variable counts as unset: the environment can replace a value but not blank it.
void override(const std::map<std::string, std::string>& env, const char* name, std::string& into) {
    auto it = env.find(name);
    if (it != env.end() && !it->second.empty()) into = it->second;
}

// updateUrl, refrelLink, shareText and socialIdPlaceholder have no variable here and come from the
// file or the defaults.
void applyEnvironment(Settings& s, const std::map<std::string, std::string>& env) {
    override(env, "TABLORIX_BASE_URL", s.baseUrl);
    override(env, "TABLORIX_REALTIME_URL", s.realtimeUrl);
    override(env, "TABLORIX_LEAGUE_URL", s.leagueUrl);
    override(env, "TABLORIX_GATEWAY_ORDERS_URL", s.gatewayOrdersUrl);
    override(env, "TABLORIX_GATEWAY_API_URL", s.gatewayApiUrl);
    override(env, "TABLORIX_GATEWAY_APP_ID", s.gatewayAppId);
    override(env, "TABLORIX_GATEWAY_SECRET", s.gatewaySecret);
    override(env, "TABLORIX_FREE_PLAY_CODE", s.freePlayCode);
    override(env, "TABLORIX_CA_FILE", s.caFile);
    override(env, "TABLORIX_ANALYTICS_URL", s.analyticsUrl);
}

bool isAbsoluteUrl(const std::string& url) { return url.find("://") != std::string::npos; }

void resolveUnderBase(const std::string& base, std::string& url) {
    if (url.empty() || isAbsoluteUrl(url)) return;
    // `base` already ends with a slash, so a leading one is cut: "gateway/" and "/gateway/" give
    // the same address.
    url = base + (url.front() == '/' ? url.substr(1) : url);
}

void validate(Settings& s) {
    if (!s.baseUrl.starts_with("http://") && !s.baseUrl.starts_with("https://"))
        throw std::runtime_error("baseUrl must be an http or https URL: '" + s.baseUrl + "'");
    // This must come before the resolveUnderBase() calls, which append straight to baseUrl.
    if (s.baseUrl.back() != '/') s.baseUrl += '/';
    if (!s.realtimeUrl.starts_with("ws://") && !s.realtimeUrl.starts_with("wss://"))
        throw std::runtime_error("realtimeUrl must be a ws or wss URL: '" + s.realtimeUrl + "'");
    s.realtimeUrl = realtimeSocketUrl(s.realtimeUrl);
    if (!s.leagueUrl.empty() && s.leagueUrl.back() != '/') s.leagueUrl += '/';
    resolveUnderBase(s.baseUrl, s.gatewayOrdersUrl);
    resolveUnderBase(s.baseUrl, s.gatewayApiUrl);
    resolveUnderBase(s.baseUrl, s.analyticsUrl);
    // An empty gatewayApiUrl stays empty instead of becoming "/".
    if (!s.gatewayApiUrl.empty() && s.gatewayApiUrl.back() != '/') s.gatewayApiUrl += '/';
}

}  // namespace

Settings Settings::fromJsonText(const std::string& text, const std::map<std::string, std::string>& env) {
    Settings s;
    // The depth is checked on the text, before the parser builds any nested values.
    if (!withinJsonDepth(text)) throw std::runtime_error("settings nest deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    auto j = nlohmann::json::parse(text);
    if (!j.is_object()) throw std::runtime_error("settings must be a JSON object");
    readString(j, "baseUrl", s.baseUrl);
    readString(j, "realtimeUrl", s.realtimeUrl);
    readString(j, "leagueUrl", s.leagueUrl);
    readString(j, "gatewayOrdersUrl", s.gatewayOrdersUrl);
    readString(j, "gatewayApiUrl", s.gatewayApiUrl);
    readString(j, "gatewayAppId", s.gatewayAppId);
    readString(j, "gatewaySecret", s.gatewaySecret);
    readString(j, "freePlayCode", s.freePlayCode);
    readString(j, "updateUrl", s.updateUrl);
    readString(j, "refrelLink", s.refrelLink);
    readString(j, "shareText", s.shareText);
    readString(j, "socialIdPlaceholder", s.socialIdPlaceholder);
    readString(j, "caFile", s.caFile);
    readString(j, "analyticsUrl", s.analyticsUrl);
    applyEnvironment(s, env);
    validate(s);
    return s;
}

Settings Settings::load(const std::string& file, const std::map<std::string, std::string>& env) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read settings file '" + file + "'");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return fromJsonText(ss.str(), env);
    } catch (const std::exception& e) {
        // Parse errors of nlohmann derive from std::exception too, so they also leave here as
        // std::runtime_error with the file's name.
        throw std::runtime_error("settings file '" + file + "': " + e.what());
    }
}

std::map<std::string, std::string> Settings::processEnvironment() {
    std::map<std::string, std::string> env;
    for (char** e = environ; e && *e; ++e) {
        std::string kv = *e;
        // Splitting at the first '=' keeps later ones in the value, such as those in a URL's
        // query.
        auto eq = kv.find('=');
        if (eq != std::string::npos && kv.starts_with("TABLORIX_")) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    return env;
}

// `endpoint` must not be empty, since back() is called on it; validate() has checked the scheme by
// then. A URL that already holds the socket.io path comes back unchanged, so a second pass adds
// nothing.
std::string realtimeSocketUrl(const std::string& endpoint) {
    if (endpoint.find("/socket.io/") != std::string::npos) return endpoint;
    std::string base = endpoint;
    if (base.back() != '/') base += '/';
    return base + "socket.io/?EIO=4&transport=websocket";
}

}  // namespace core
