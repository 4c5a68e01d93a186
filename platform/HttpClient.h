#pragma once
// HTTP client interface: one exchange per request, completion on the main io_context.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<HttpHeader> headers;
    std::string contentType;  // empty: no body
    std::string body;

    static HttpRequest get(std::string url);
    // application/x-www-form-urlencoded; fields in the given order.
    static HttpRequest form(std::string url, const std::vector<std::pair<std::string, std::string>>& fields);
    // multipart/form-data with one file part.
    static HttpRequest multipart(std::string url, const std::string& fieldName, const std::string& fileName,
                                 const std::string& mimeType, const std::string& bytes);
    // Any method with a raw body.
    static HttpRequest raw(std::string method, std::string url, std::string contentType, std::string body);

    // Sets a header, replacing one of the same name (names compare case-insensitively).
    HttpRequest& header(std::string name, std::string value);
    // nullptr when absent; case-insensitive.
    const std::string* findHeader(const std::string& name) const;
};

struct HttpResponse {
    bool ok = false;    // the exchange completed and status < 400 (redirects are not followed: a 3xx is ok)
    int status = 0;     // 0 when no response arrived
    std::string body;   // raw bytes
    std::string error;  // transport error text; empty when a response arrived
};

using HttpCallback = std::function<void(HttpResponse)>;

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Starts the exchange and returns at once; `done` runs later on the main thread, exactly once.
    virtual void send(HttpRequest request, HttpCallback done) = 0;
};

// application/x-www-form-urlencoded escaping of one name or value.
std::string formEncode(const std::string& text);
// Percent-encoding of one URL path segment (unreserved characters kept).
std::string encodePathSegment(const std::string& text);

}  // namespace platform
