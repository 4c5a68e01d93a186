/*
 * Builds the request values that HttpClient::send takes and does no network work itself. The form
 * and multipart factories encode their input into one body string and hand it to raw(), which
 * fills in the request, while get() sets only the URL. Escaping goes through small byte-wise
 * helpers that share one hex digit table. Headers can be added to the finished request afterwards,
 * and their names are matched without regard to case.
 */
#include "platform/HttpClient.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>

namespace platform {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The byte must be unsigned so that both halves index the table within 0 to 15. The high half
// comes first: '/' is 0x2F and becomes %2F.
void appendPercent(std::string& out, unsigned char byte) {
    out += '%';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// Compares ranges directly, so the locale plays no part and each byte of a multi-byte UTF-8
// character counts as not alphanumeric and gets escaped.
bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Passing both end iterators makes strings of different length unequal. The unsigned parameters
// matter because std::tolower is undefined for negative values.
bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

std::string randomBoundary() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string boundary = "----TablorixBoundary";
    for (int i = 0; i < 24; ++i) boundary += kHexDigits[digit(device)];
    return boundary;
}

// Quoted-string value of a Content-Disposition parameter: '"' and line breaks are escaped as browsers do.
std::string dispositionValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

}  // namespace

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::form(std::string url, const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        // Even an empty name with an empty value adds "=", so the body is empty only before the
        // first field. Fields a = "x y" and b = "1&2" give a=x+y&b=1%262.
        if (!body.empty()) body += '&';
        body += formEncode(name);
        body += '=';
        body += formEncode(value);
    }
    return raw("POST", std::move(url), "application/x-www-form-urlencoded", std::move(body));
}

HttpRequest HttpRequest::multipart(std::string url, const std::string& fieldName, const std::string& fileName,
                                   const std::string& mimeType, const std::string& bytes) {
    // A boundary that occurred inside the file's bytes could end the part early, so a new one is
    // drawn until the bytes don't contain it.
    std::string boundary = randomBoundary();
    while (bytes.find(boundary) != std::string::npos) boundary = randomBoundary();
    std::string body;
    body.reserve(bytes.size() + 256);
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + dispositionValue(fieldName) + "\"; filename=\"" +
            dispositionValue(fileName) + "\"\r\n";
    body += "Content-Type: " + (mimeType.empty() ? std::string("application/octet-stream") : mimeType) + "\r\n\r\n";
    body += bytes;
    // The line break before the dashes belongs to the delimiter, not to the file, and the two
    // trailing dashes mark the end of the last part.
    body += "\r\n--" + boundary + "--\r\n";
    return raw("POST", std::move(url), "multipart/form-data; boundary=" + boundary, std::move(body));
}

HttpRequest HttpRequest::raw(std::string method, std::string url, std::string contentType, std::string body) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.contentType = std::move(contentType);
    request.body = std::move(body);
    return request;
}

HttpRequest& HttpRequest::header(std::string name, std::string value) {
    auto existing = std::find_if(headers.begin(), headers.end(),
                                 [&](const HttpHeader& h) { return equalsIgnoreCase(h.name, name); });
    if (existing != headers.end()) {
        // Only the value changes; the header keeps its place and the spelling of its first name.
        existing->value = std::move(value);
        return *this;
    }
    headers.push_back({std::move(name), std::move(value)});
    return *this;
}

const std::string* HttpRequest::findHeader(const std::string& name) const {
    for (const auto& h : headers) {
        // The pointer refers into the headers vector, so adding another header can invalidate it.
        // The separate contentType field isn't searched.
        if (equalsIgnoreCase(h.name, name)) return &h.value;
    }
    return nullptr;
}

std::string formEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        // A literal '+' falls through to percent-encoding as %2B, which keeps it distinct from a
        // space.
        if (isAsciiAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_') out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else appendPercent(out, c);
    }
    return out;
}

std::string encodePathSegment(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        // Here a space becomes %20, and '/' becomes %2F so that the text stays one segment.
        if (isAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
        else appendPercent(out, c);
    }
    return out;
}

}  // namespace platform
