#include "platform/http/BeastHttpClient.h"

#include "platform/Log.h"
#include "platform/http/HttpExchange.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <stdexcept>

namespace platform {
namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// A line break inside a name or value would end the header line early and turn the rest into
// another header. A colon in a name would likewise move the point where the value begins.
bool validHeaders(const HttpRequest& request) {
    if (hasLineBreak(request.contentType) || hasLineBreak(request.method) || request.method.empty()) return false;
    return std::none_of(request.headers.begin(), request.headers.end(), [](const HttpHeader& h) {
        return h.name.empty() || hasLineBreak(h.name) || hasLineBreak(h.value) || h.name.find(':') != std::string::npos;
    });
}

// Moves the body out of source, so source cannot be sent a second time.
http::request<http::string_body> buildRequest(HttpRequest& source, const Url& url, const std::string& userAgent) {
    http::request<http::string_body> request;
    request.version(11);
    request.method_string(source.method);
    request.target(url.target);
    request.set(http::field::host, url.hostHeader());
    request.set(http::field::user_agent, userAgent);
    if (!source.contentType.empty()) request.set(http::field::content_type, source.contentType);
    // set() replaces a field of the same name, so a caller's header overrides the defaults above,
    // and of two equal names the later one wins.
    for (auto& h : source.headers) request.set(h.name, h.value);
    request.keep_alive(false);
    request.body() = std::move(source.body);
    // Derives the length header from the body, so it has to follow the move above.
    request.prepare_payload();
    return request;
}

// Query strings may carry tokens, so only scheme, host and path are logged.
std::string logTarget(const Url& url) {
    // "/a?b=1" is logged as "/a". Without a question mark find() gives npos and the whole target
    // is kept.
    return url.scheme + "://" + url.hostHeader() + url.target.substr(0, url.target.find('?'));
}

}  // namespace

BeastHttpClient::BeastHttpClient(boost::asio::io_context& io, HttpClientOptions options)
    : BeastHttpClient(io, options, tls::LazyTlsContext(options.extraCaFile)) {}

BeastHttpClient::BeastHttpClient(boost::asio::io_context& io, HttpClientOptions options, tls::LazyTlsContext tls)
    : io_(io), options_(std::move(options)), tls_(std::move(tls)) {}

// Abandoned exchanges may outlive the client until their cancelled handlers have run, but they no
// longer hold a callback.
BeastHttpClient::~BeastHttpClient() {
    for (auto& weak : inFlight_) {
        if (auto exchange = weak.lock()) exchange->abandon();
    }
}

void BeastHttpClient::send(HttpRequest request, HttpCallback done) {
    auto url = Url::parse(request.url);
    if (!url || (url->scheme != "http" && url->scheme != "https")) return fail(std::move(done), "invalid URL");
    if (!validHeaders(request)) return fail(std::move(done), "invalid request header");

    std::string method = request.method;
    HttpCallback logged = [done = std::move(done), method, target = logTarget(*url)](HttpResponse response) {
        if (!response.error.empty()) log::warn("http {} {} failed: {}", method, target, response.error);
        if (done) done(std::move(response));
    };
    auto message = buildRequest(request, *url, options_.userAgent);
    std::shared_ptr<HttpExchangeBase> exchange;
    if (url->tls) {
        std::shared_ptr<boost::asio::ssl::context> context;
        try {
            context = tls_.get();
        } catch (const std::runtime_error& e) {
            return fail(std::move(logged), e.what());
        }
        exchange = std::make_shared<HttpExchange<beast::ssl_stream<beast::tcp_stream>>>(
            io_, std::move(context), std::move(*url), std::move(message), options_, budget_, std::move(logged));
    } else {
        exchange = std::make_shared<HttpExchange<beast::tcp_stream>>(io_, nullptr, std::move(*url), std::move(message),
                                                                     options_, budget_, std::move(logged));
    }
    std::erase_if(inFlight_, [](const auto& weak) { return weak.expired(); });
    inFlight_.push_back(exchange);
    exchange->start();
}

void BeastHttpClient::fail(HttpCallback done, std::string error) {
    boost::asio::post(io_, [alive = std::weak_ptr<bool>(alive_), done = std::move(done), error = std::move(error)] {
        if (alive.expired() || !done) return;
        HttpResponse response;
        response.error = error;
        done(std::move(response));
    });
}

}  // namespace platform
