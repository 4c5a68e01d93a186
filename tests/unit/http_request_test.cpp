/*
 * Checks the text that goes into an HTTP request and the parts read out of a URL, without sending
 * anything. The encoders are tested first, since form bodies are built from the same escaping; the
 * request builders follow, compared field by field or as a whole body. URL parsing comes last,
 * through a table that mixes accepted and refused texts. The tests share no state, so they can run
 * in any order.
 */
#include "platform/HttpClient.h"
#include "platform/http/Url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::HttpRequest;

// One input with its two expected encodings. They differ for three characters: a space is "+" in a
// form and "%20" in a path, "~" is escaped only in a form, and "*" only in a path.
struct EncodeCase {
    std::string input;
    std::string form;
    std::string pathSegment;
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, FormAndPathSegment) {
    const auto& c = GetParam();
    EXPECT_EQ(platform::formEncode(c.input), c.form);
    EXPECT_EQ(platform::encodePathSegment(c.input), c.pathSegment);
}

// Escaping works on bytes, not characters, so the three UTF-8 bytes of the rupee sign become three
// escapes. That literal is split before "500" because a hex escape takes in every hex digit that
// follows it. A literal "+" must become "%2B", or a form decoder would read it as a space.
INSTANTIATE_TEST_SUITE_P(Cases, EncodeTest,
                         ::testing::Values(EncodeCase{"", "", ""},
                                           EncodeCase{"a b", "a+b", "a%20b"},
                                           EncodeCase{"a+b", "a%2Bb", "a%2Bb"},
                                           EncodeCase{"a&b=c", "a%26b%3Dc", "a%26b%3Dc"},
                                           EncodeCase{"a/b?c", "a%2Fb%3Fc", "a%2Fb%3Fc"},
                                           EncodeCase{"\xE2\x82\xB9" "500", "%E2%82%B9500", "%E2%82%B9500"},
                                           EncodeCase{"AZaz09-._", "AZaz09-._", "AZaz09-._"},
                                           EncodeCase{"~", "%7E", "~"},
                                           EncodeCase{"*", "*", "%2A"},
                                           EncodeCase{"100%", "100%25", "100%25"},
                                           EncodeCase{"#\n", "%23%0A", "%23%0A"}));

TEST(HttpRequestTest, GetHasNoBody) {
    auto request = HttpRequest::get("http://h/p?q=1");
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url, "http://h/p?q=1");
    EXPECT_TRUE(request.contentType.empty());
    EXPECT_TRUE(request.body.empty());
}

// Fields keep the order given, "z name" before "a", and names are escaped like values. A field
// with an empty value still appears, with its "=".
TEST(HttpRequestTest, FormKeepsFieldOrderAndEncodes) {
    auto request = HttpRequest::form("http://h/login", {{"z name", "a+b"}, {"a", "x&y=z"}, {"empty", ""}});
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, "z+name=a%2Bb&a=x%26y%3Dz&empty=");
}

TEST(HttpRequestTest, FormWithoutFieldsIsEmpty) {
    EXPECT_EQ(HttpRequest::form("http://h/", {}).body, "");
}

// Returns the boundary, or an empty string when the content type isn't multipart. Searching
// backwards from position 0 can match only at the start, which makes rfind a prefix test.
std::string boundaryOf(const HttpRequest& request) {
    const std::string prefix = "multipart/form-data; boundary=";
    if (request.contentType.rfind(prefix, 0) != 0) return "";
    return request.contentType.substr(prefix.size());
}

TEST(HttpRequestTest, MultipartHasOneFilePart) {
    // The length is given because the data holds a NUL byte; without it the string would end after
    // six bytes.
    const std::string bytes("\x89PNG\r\n\0\x01", 8);
    auto request = HttpRequest::multipart("http://h/upload", "avatar", "me.png", "image/png", bytes);
    EXPECT_EQ(request.method, "POST");
    std::string boundary = boundaryOf(request);
    // Stops here on a wrong content type too, as boundaryOf then gives an empty string.
    ASSERT_GE(boundary.size(), 16u);
    // The boundary differs on each call, so the expected body is built around the one received. A
    // blank line separates the part's headers from its bytes, and the two dashes after the last
    // boundary close the body.
    std::string expected = "--" + boundary + "\r\n" +
                           "Content-Disposition: form-data; name=\"avatar\"; filename=\"me.png\"\r\n" +
                           "Content-Type: image/png\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(request.body, expected);
}

TEST(HttpRequestTest, MultipartBoundaryIsRandomAndEscapesQuotes) {
    auto a = HttpRequest::multipart("http://h/", "f", "a\"b.txt", "", "x");
    auto b = HttpRequest::multipart("http://h/", "f", "a.txt", "text/plain", "x");
    EXPECT_NE(boundaryOf(a), boundaryOf(b));
    // A quote inside the file name would end the quoted value early, so it is written as %22.
    EXPECT_NE(a.body.find("filename=\"a%22b.txt\""), std::string::npos);
    // An empty content type falls back to the general binary one.
    EXPECT_NE(a.body.find("Content-Type: application/octet-stream"), std::string::npos);
}

TEST(HttpRequestTest, RawKeepsEverything) {
    auto request = HttpRequest::raw("PUT", "https://h/x", "application/json", "{\"a\":1}");
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.url, "https://h/x");
    EXPECT_EQ(request.contentType, "application/json");
    EXPECT_EQ(request.body, "{\"a\":1}");
}

TEST(HttpRequestTest, HeadersReplaceAndFindIgnoringCase) {
    auto request = HttpRequest::get("http://h/");
    // The third call replaces the first despite the different case, which leaves two headers and
    // not three.
    request.header("Authorization", "Bearer one").header("X-Trace", "7").header("authorization", "Bearer two");
    ASSERT_EQ(request.headers.size(), 2u);
    ASSERT_NE(request.findHeader("AUTHORIZATION"), nullptr);
    EXPECT_EQ(*request.findHeader("AUTHORIZATION"), "Bearer two");
    ASSERT_NE(request.findHeader("x-trace"), nullptr);
    EXPECT_EQ(*request.findHeader("x-trace"), "7");
    EXPECT_EQ(request.findHeader("X-Missing"), nullptr);
}

// A refused text gives only the first two fields; the rest stay empty or false and are not
// compared.
struct UrlCase {
    std::string text;
    bool valid;
    std::string host, port, target, hostHeader;
    bool tls;
};

class UrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlTest, Parses) {
    const auto& c = GetParam();
    auto url = platform::Url::parse(c.text);
    ASSERT_EQ(url.has_value(), c.valid) << c.text;
    // A text that was rightly refused passes the check above, and there is no URL to look into.
    if (!url) return;
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->target, c.target);
    EXPECT_EQ(url->hostHeader(), c.hostHeader);
    EXPECT_EQ(url->tls, c.tls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlTest,
    ::testing::Values(UrlCase{"http://example.com", true, "example.com", "80", "/", "example.com", false},
                      UrlCase{"HTTPS://Example.COM:8443/a/b?x=1&y=2#frag", true, "example.com", "8443",
                              "/a/b?x=1&y=2", "example.com:8443", true},
                      UrlCase{"https://h:443/p", true, "h", "443", "/p", "h", true},
                      UrlCase{"ws://127.0.0.1:3000?EIO=4", true, "127.0.0.1", "3000", "/?EIO=4", "127.0.0.1:3000",
                              false},
                      UrlCase{"wss://[::1]:9/s", true, "::1", "9", "/s", "[::1]:9", true},
                      UrlCase{"http://[::1]/", true, "::1", "80", "/", "[::1]", false},
                      UrlCase{"ftp://h/", false}, UrlCase{"http//h/", false}, UrlCase{"http://", false},
                      UrlCase{"http://h:0/", false}, UrlCase{"http://h:70000/", false}, UrlCase{"http://h:/", false},
                      UrlCase{"http://h:8a/", false}, UrlCase{"http://user:pw@h/", false},
                      UrlCase{"http://h/a b", false}, UrlCase{"http://h/\r\nX: y", false},
                      UrlCase{"http://[::1/", false}, UrlCase{"http://a:b:c/", false}, UrlCase{"", false}));

}  // namespace
