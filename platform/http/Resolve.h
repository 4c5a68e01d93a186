#pragma once
// Name resolution for a connection. asio's resolver runs getaddrinfo on a thread of its own, also
// for an address written as digits; such an address is turned into its endpoint here instead, and
// the handler still runs from the reactor, as after a real look-up.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>

#include <charconv>
#include <string>
#include <utility>

namespace platform {

template <class Handler>
void resolveHost(boost::asio::io_context& io, boost::asio::ip::tcp::resolver& resolver, const std::string& host,
                 const std::string& port, Handler handler) {
    using Results = boost::asio::ip::tcp::resolver::results_type;
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(host, ec);
    unsigned short number = 0;
    auto [end, parsed] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (ec || parsed != std::errc() || end != port.data() + port.size()) {
        resolver.async_resolve(host, port, std::move(handler));
        return;
    }
    auto results = Results::create(boost::asio::ip::tcp::endpoint(address, number), host, port);
    boost::asio::post(io, [handler = std::move(handler), results = std::move(results)]() mutable {
        handler(boost::system::error_code{}, std::move(results));
    });
}

}  // namespace platform
