// Settings: defaults on loopback, the file, the environment, and bad input.

#include <gtest/gtest.h>

#include "core/Settings.h"

using core::Settings;

namespace {

// The second argument is the environment as a map, so variables set on the machine running the
// test cannot change the result.
TEST(SettingsTest, DefaultsPointAtTheLocalDevserver) {
    auto s = Settings::fromJsonText("{}", {});
    EXPECT_EQ(s.baseUrl, "http://127.0.0.1:3000/");
    EXPECT_EQ(s.realtimeUrl, "ws://127.0.0.1:3000/socket.io/?EIO=4&transport=websocket");
    EXPECT_TRUE(s.gatewaySecret.empty());  // secrets never default in code
}

TEST(SettingsTest, FileThenEnvironmentOverride) {
    auto s = Settings::fromJsonText(R"({"baseUrl":"https://api.example.in","gatewaySecret":"from-file","freePlayCode":"1111"})",
                                    {{"TABLORIX_GATEWAY_SECRET", "from-env"}, {"TABLORIX_REALTIME_URL", "wss://rt.example.in"}});
    // The secret is in both sources and the environment wins; the play code is only in the file
    // and survives; the realtime address is only in the environment and gets the socket path and
    // query appended.
    EXPECT_EQ(s.baseUrl, "https://api.example.in/");  // a trailing slash is added
    EXPECT_EQ(s.gatewaySecret, "from-env");
    EXPECT_EQ(s.freePlayCode, "1111");
    EXPECT_EQ(s.realtimeUrl, "wss://rt.example.in/socket.io/?EIO=4&transport=websocket");
}

// A relative address is joined to the base URL, and a leading slash does not leave its path: "/pg"
// under ".../v1" becomes ".../v1/pg/". An absolute address is taken as it is.
TEST(SettingsTest, GatewayAndCollectorAddressesMayLieUnderTheBaseUrl) {
    struct Case {
        const char* file;
        std::map<std::string, std::string> env;
        const char* orders;
        const char* api;
        const char* collector;
    } cases[] = {
        {"{}", {}, "http://127.0.0.1:3000/gateway/pg/orders", "http://127.0.0.1:3000/gateway/", ""},
        {R"({"baseUrl":"https://api.example.in/v1","gatewayApiUrl":"/pg","analyticsUrl":"analytics/collect"})", {},
         "https://api.example.in/v1/gateway/pg/orders", "https://api.example.in/v1/pg/", "https://api.example.in/v1/analytics/collect"},
        {R"({"gatewayOrdersUrl":"https://sandbox.gateway.example/pg/orders"})",
         {{"TABLORIX_GATEWAY_API_URL", "https://sandbox.gateway.example/"}, {"TABLORIX_ANALYTICS_URL", "http://127.0.0.1:9/c"}},
         "https://sandbox.gateway.example/pg/orders", "https://sandbox.gateway.example/", "http://127.0.0.1:9/c"},
    };
    for (auto& c : cases) {
        auto s = Settings::fromJsonText(c.file, c.env);
        EXPECT_EQ(s.gatewayOrdersUrl, c.orders) << c.file;
        EXPECT_EQ(s.gatewayApiUrl, c.api) << c.file;
        // An unset collector stays empty instead of turning into the base URL.
        EXPECT_EQ(s.analyticsUrl, c.collector) << c.file;
    }
}

TEST(SettingsTest, BadInputIsAClearError) {
    // In order: no JSON, a top level that is not an object, a value of the wrong type, and a wrong
    // scheme for each address.
    const char* bad[] = {"not json", "[1]", R"({"baseUrl": 5})", R"({"baseUrl":"ftp://x/"})", R"({"realtimeUrl":"http://x/"})"};
    for (auto* text : bad) EXPECT_THROW(Settings::fromJsonText(text, {}), std::exception) << text;
    // A file that cannot be opened is an error, not a reason to fall back to the defaults.
    EXPECT_THROW(Settings::load("/nonexistent/settings.json", {}), std::runtime_error);
}

}  // namespace
