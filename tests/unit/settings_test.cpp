// Settings: defaults on loopback, the file, the environment, and bad input.

#include <gtest/gtest.h>

#include "core/Settings.h"

using core::Settings;

namespace {

TEST(SettingsTest, DefaultsPointAtTheLocalDevserver) {
    auto s = Settings::fromJsonText("{}", {});
    EXPECT_EQ(s.baseUrl, "http://127.0.0.1:3000/");
    EXPECT_EQ(s.realtimeUrl, "ws://127.0.0.1:3000/socket.io/?EIO=4&transport=websocket");
    EXPECT_TRUE(s.gatewaySecret.empty());  // secrets never default in code
}

TEST(SettingsTest, FileThenEnvironmentOverride) {
    auto s = Settings::fromJsonText(R"({"baseUrl":"https://api.example.in","gatewaySecret":"from-file","freePlayCode":"1111"})",
                                    {{"TABLORIX_GATEWAY_SECRET", "from-env"}, {"TABLORIX_REALTIME_URL", "wss://rt.example.in"}});
    EXPECT_EQ(s.baseUrl, "https://api.example.in/");  // a trailing slash is added
    EXPECT_EQ(s.gatewaySecret, "from-env");
    EXPECT_EQ(s.freePlayCode, "1111");
    EXPECT_EQ(s.realtimeUrl, "wss://rt.example.in/socket.io/?EIO=4&transport=websocket");
}

TEST(SettingsTest, BadInputIsAClearError) {
    const char* bad[] = {"not json", "[1]", R"({"baseUrl": 5})", R"({"baseUrl":"ftp://x/"})", R"({"realtimeUrl":"http://x/"})"};
    for (auto* text : bad) EXPECT_THROW(Settings::fromJsonText(text, {}), std::exception) << text;
    EXPECT_THROW(Settings::load("/nonexistent/settings.json", {}), std::runtime_error);
}

}  // namespace
