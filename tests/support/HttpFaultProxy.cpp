/*
 * Relays each client connection to the target server over its own pair of sockets and spoils the
 * answer where a rule asks for it. A Link starts in accept(), connects upward, then runs two
 * loops: readUp() forwards requests and lets the first one pick a rule, readDown() passes, holds,
 * drops or replaces what comes back. Answer bytes leave through one queue per link. Links belong
 * to the proxy's thread; rules and name lists are shared with the test's thread under `mutex`, and
 * `changed` wakes the waiting calls.
 */
#include "support/HttpFaultProxy.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

namespace testsupport {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

enum class Fault { None, Hold, Drop, Replace };

bool matches(const std::string& pattern, const std::string& name) {
    if (!pattern.empty() && pattern.back() == '*') return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return name == pattern;
}

// "METHOD PATH" of a request head, the query left out; empty when it is no request line.
std::string requestName(const std::string& head) {
    auto lineEnd = head.find("\r\n");
    std::string line = head.substr(0, lineEnd);
    auto space = line.find(' ');
    if (space == std::string::npos) return "";
    auto targetEnd = line.find(' ', space + 1);
    std::string target = line.substr(space + 1, targetEnd == std::string::npos ? std::string::npos : targetEnd - space - 1);
    // find() gives npos when there is no '?', and substr then keeps the whole target: "GET
    // /api/wallet?x=1 HTTP/1.1" and "GET /api/wallet HTTP/1.1" both become "GET /api/wallet".
    return line.substr(0, space) + " " + target.substr(0, target.find('?'));
}

struct Rule {
    std::string pattern;
    Fault fault = Fault::None;
    int times = -1;  // -1: until removed
    std::deque<std::string> messages;
};

// One client connection and its server connection. Requests go up as they come; answers come
// down through a queue so that held bytes and later bytes keep their order.
struct Link {
    explicit Link(asio::io_context& io) : client(io), server(io) {}
    tcp::socket client, server;
    std::array<char, 16 * 1024> upBuffer{}, downBuffer{};
    std::string head;
    bool named = false;
    std::string name;
    Fault fault = Fault::None;
    std::string replacement;
    bool answerSeen = false;
    bool holding = false;
    std::string heldBytes;
    bool serverEnded = false;
    std::deque<std::string> downQueue;
    bool writingDown = false;
    bool endDownAfterWrites = false;
    bool closed = false;

    // May be called again. Closing cancels the pending operations, whose handlers still run later,
    // so they check `closed` before going on with the link.
    void close() {
        if (closed) return;
        closed = true;
        boost::system::error_code ignored;
        client.close(ignored);
        server.close(ignored);
    }
};

using LinkPtr = std::shared_ptr<Link>;

}  // namespace

struct HttpFaultProxy::Impl {
    Impl(const std::string& host, std::uint16_t targetPort)
        : target(asio::ip::make_address(host), targetPort), acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        // Port 0 let the system pick a free one. It is read before the thread starts and never
        // changes, so port() needs no lock.
        port = acceptor.local_endpoint().port();
        accept();
        thread = std::thread([this] { io.run(); });
    }
    ~Impl() {
        // Sockets and links belong to the proxy's thread, so they are closed there. Without
        // work.reset() run() would never return and join() would wait forever.
        asio::post(io, [this] {
            boost::system::error_code ignored;
            acceptor.close(ignored);
            for (auto& l : links) l->close();
            links.clear();
            work.reset();
        });
        thread.join();
    }

    // Runs `f` on the proxy's thread and waits for it.
    template <class F>
    void onProxyThread(F f) {
        // Capturing by reference works because this call outlasts the handler. Calling it on the
        // proxy's thread itself would wait forever, as would calling it with `mutex` held when `f`
        // locks it.
        std::promise<void> done;
        asio::post(io, [&] {
            f();
            done.set_value();
        });
        done.get_future().wait();
    }

    void accept() {
        auto link = std::make_shared<Link>(io);
        acceptor.async_accept(link->client, [this, link](boost::system::error_code ec) {
            if (ec) return;
            // The next accept starts at once, so a slow connect to the server does not keep other
            // clients waiting. The link joins the list before it connects, so the destructor finds
            // it even then.
            accept();
            links.push_back(link);
            link->server.async_connect(target, [this, link](boost::system::error_code ec) {
                if (ec || link->closed) return closeLink(link);
                link->client.set_option(tcp::no_delay(true));
                link->server.set_option(tcp::no_delay(true));
                readUp(link);
                readDown(link);
            });
        });
    }

    void closeLink(const LinkPtr& link) {
        // The name was noted when the first held bytes came; a client that gives up takes its
        // answer out of the held count.
        if (link->holding && link->answerSeen) forgetHeld(link->name);
        link->holding = false;
        link->close();
        links.remove(link);
    }

    // ---- requests ----

    void readUp(const LinkPtr& link) {
        link->client.async_read_some(asio::buffer(link->upBuffer), [this, link](boost::system::error_code ec, std::size_t n) {
            if (link->closed) return;
            if (ec) return closeLink(link);  // a client that is done with its exchange
            auto chunk = std::make_shared<std::string>(link->upBuffer.data(), n);
            if (!link->named) {
                link->head += *chunk;
                // The rule is picked before this chunk goes up, so the fault is in place before
                // the server has the whole head. Past 64 KiB without a blank line the link is
                // named anyway, so `head` stops growing.
                if (link->head.find("\r\n\r\n") != std::string::npos || link->head.size() > 64 * 1024) name(link);
            }
            asio::async_write(link->server, asio::buffer(*chunk), [this, link, chunk](boost::system::error_code ec, std::size_t) {
                if (link->closed) return;
                if (ec) return closeLink(link);
                readUp(link);
            });
        });
    }

    // The first request of a connection picks its rule (the client sends one a connection; a
    // websocket upgrade matches no rule and passes).
    void name(const LinkPtr& link) {
        link->named = true;
        link->name = requestName(link->head);
        link->head.clear();
        std::lock_guard lock(mutex);
        seenNames.push_back(link->name);
        // The first matching rule in the order added wins. With drop(p, 2) `times` goes 2, 1, 0:
        // the second request erases the rule and the third no longer meets it. Hold and Replace
        // rules carry -1 and are never counted down. Erasing invalidates `it`, hence the break.
        for (auto it = rules.begin(); it != rules.end(); ++it) {
            if (!matches(it->pattern, link->name)) continue;
            link->fault = it->fault;
            if (it->fault == Fault::Hold) link->holding = true;
            if (it->fault == Fault::Replace) {
                link->replacement = std::move(it->messages.front());
                it->messages.pop_front();
                if (it->messages.empty()) rules.erase(it);
            } else if (it->times > 0 && --it->times == 0) {
                rules.erase(it);
            }
            break;
        }
        changed.notify_all();
    }

    // ---- answers ----

    void readDown(const LinkPtr& link) {
        link->server.async_read_some(asio::buffer(link->downBuffer), [this, link](boost::system::error_code ec, std::size_t n) {
            if (link->closed) return;
            if (ec) return serverEnded(link);
            std::string bytes(link->downBuffer.data(), n);
            bool first = !link->answerSeen;
            link->answerSeen = true;
            switch (link->fault) {
            case Fault::Drop:
                noteSpoiled(link->name);
                return closeLink(link);
            case Fault::Replace:
                if (first) {
                    noteSpoiled(link->name);
                    sendDown(link, std::move(link->replacement));
                    endDown(link);
                }
                break;  // the server's own answer is read and thrown away
            case Fault::Hold:
                // Reading goes on while holding, so the answer piles up in heldBytes; it is
                // counted once however many reads it takes. After release() later bytes go
                // straight to the queue.
                if (link->holding) {
                    if (first) noteHeld(link->name);
                    link->heldBytes += bytes;
                    break;
                }
                sendDown(link, std::move(bytes));
                break;
            case Fault::None:
                sendDown(link, std::move(bytes));
                break;
            }
            readDown(link);
        });
    }

    // Any read error counts as the end, not just an orderly close. The link itself stays open
    // here; endDown() only ends the sending to the client.
    void serverEnded(const LinkPtr& link) {
        link->serverEnded = true;
        if (link->fault == Fault::Replace) return;  // its end was the replacement's
        if (link->holding) return;                  // ends once released
        endDown(link);
    }

    // Only one async_write may run on a socket at a time, or its bytes could mix with another's;
    // `writingDown` marks it and later bytes wait in the queue.
    void sendDown(const LinkPtr& link, std::string bytes) {
        if (bytes.empty()) return;
        link->downQueue.push_back(std::move(bytes));
        if (!link->writingDown) writeDown(link);
    }

    void writeDown(const LinkPtr& link) {
        if (link->downQueue.empty()) {
            link->writingDown = false;
            // Only the sending side is shut down, and only with the queue empty, so the client
            // reads the full answer before the end of the stream.
            if (link->endDownAfterWrites) {
                boost::system::error_code ignored;
                link->client.shutdown(tcp::socket::shutdown_send, ignored);
            }
            return;
        }
        link->writingDown = true;
        auto bytes = std::make_shared<std::string>(std::move(link->downQueue.front()));
        link->downQueue.pop_front();
        asio::async_write(link->client, asio::buffer(*bytes), [this, link, bytes](boost::system::error_code ec, std::size_t) {
            if (link->closed) return;
            if (ec) return closeLink(link);
            writeDown(link);
        });
    }

    // The client sees the end of the answer once what is queued has gone; it then closes.
    void endDown(const LinkPtr& link) {
        link->endDownAfterWrites = true;
        if (!link->writingDown) writeDown(link);
    }

    void releaseHeld(const std::string& pattern) {
        for (auto& link : std::list<LinkPtr>(links)) {
            if (!link->holding || !matches(pattern, link->name)) continue;
            // Clearing `holding` sends later bytes to the queue, behind the held ones. A link with
            // no answer yet has nothing to send and simply stops holding. A server that has
            // already ended left its end to be passed on here.
            link->holding = false;
            if (link->answerSeen) forgetHeld(link->name);
            sendDown(link, std::move(link->heldBytes));
            if (link->serverEnded) endDown(link);
        }
    }

    // ---- counts, shared with the test's thread ----

    void noteSpoiled(const std::string& n) {
        std::lock_guard lock(mutex);
        spoiledNames.push_back(n);
        changed.notify_all();
    }
    void noteHeld(const std::string& n) {
        std::lock_guard lock(mutex);
        heldNames.push_back(n);
        changed.notify_all();
    }
    void forgetHeld(const std::string& n) {
        std::lock_guard lock(mutex);
        // One entry goes, not all: two held requests of the same name are two entries.
        if (auto it = std::find(heldNames.begin(), heldNames.end(), n); it != heldNames.end()) heldNames.erase(it);
        changed.notify_all();
    }
    static int count(const std::vector<std::string>& names, const std::string& pattern) {
        return static_cast<int>(std::count_if(names.begin(), names.end(), [&](const std::string& n) { return matches(pattern, n); }));
    }

    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{std::in_place, io.get_executor()};
    tcp::endpoint target;
    tcp::acceptor acceptor;
    std::uint16_t port = 0;
    std::list<LinkPtr> links;  // the proxy's thread only
    std::thread thread;

    mutable std::mutex mutex;  // guards what follows
    mutable std::condition_variable changed;
    std::vector<Rule> rules;
    // seenNames and spoiledNames only grow; heldNames loses an entry on release or when its link
    // closes.
    std::vector<std::string> seenNames, heldNames, spoiledNames;
};

HttpFaultProxy::HttpFaultProxy(const std::string& targetHost, std::uint16_t targetPort)
    : impl_(std::make_unique<Impl>(targetHost, targetPort)) {}

HttpFaultProxy::~HttpFaultProxy() = default;

std::uint16_t HttpFaultProxy::port() const { return impl_->port; }
std::string HttpFaultProxy::url() const { return "http://127.0.0.1:" + std::to_string(impl_->port) + "/"; }
std::string HttpFaultProxy::wsUrl() const { return "ws://127.0.0.1:" + std::to_string(impl_->port) + "/"; }

void HttpFaultProxy::hold(const std::string& pattern) {
    std::lock_guard lock(impl_->mutex);
    impl_->rules.push_back({pattern, Fault::Hold, -1, {}});
}

void HttpFaultProxy::release(const std::string& pattern) {
    {
        std::lock_guard lock(impl_->mutex);
        // Rules go by exact pattern text, held links by matches(). The rule goes first; the other
        // way round, a request named in between would be held with nobody left to release it.
        std::erase_if(impl_->rules, [&](const Rule& r) { return r.fault == Fault::Hold && r.pattern == pattern; });
    }
    // The lock is given up by now: releaseHeld() takes `mutex` on the proxy's thread while this
    // one waits for it.
    impl_->onProxyThread([&] { impl_->releaseHeld(pattern); });
}

void HttpFaultProxy::drop(const std::string& pattern, int times) {
    std::lock_guard lock(impl_->mutex);
    impl_->rules.push_back({pattern, Fault::Drop, times, {}});
}

void HttpFaultProxy::replace(const std::string& pattern, std::vector<std::string> messages) {
    // name() takes the front message of a matching rule, so a rule without one must not get in.
    if (messages.empty()) return;
    std::lock_guard lock(impl_->mutex);
    impl_->rules.push_back({pattern, Fault::Replace, -1, {std::make_move_iterator(messages.begin()), std::make_move_iterator(messages.end())}});
}

int HttpFaultProxy::requests(const std::string& pattern) const {
    std::lock_guard lock(impl_->mutex);
    return Impl::count(impl_->seenNames, pattern);
}

int HttpFaultProxy::held(const std::string& pattern) const {
    std::lock_guard lock(impl_->mutex);
    return Impl::count(impl_->heldNames, pattern);
}

int HttpFaultProxy::spoiled(const std::string& pattern) const {
    std::lock_guard lock(impl_->mutex);
    return Impl::count(impl_->spoiledNames, pattern);
}

namespace {
template <class Count>
bool waitForCount(std::mutex& m, std::condition_variable& cv, Count count, int n, double seconds) {
    // The condition is tested first, so a count already reached returns at once, and again after
    // each wake. `count` runs with the lock held. At the time limit the last test decides.
    std::unique_lock lock(m);
    return cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return count() >= n; });
}
}  // namespace

bool HttpFaultProxy::waitForRequests(const std::string& pattern, int n, double seconds) const {
    return waitForCount(impl_->mutex, impl_->changed, [&] { return Impl::count(impl_->seenNames, pattern); }, n, seconds);
}

bool HttpFaultProxy::waitForHeld(const std::string& pattern, int n, double seconds) const {
    return waitForCount(impl_->mutex, impl_->changed, [&] { return Impl::count(impl_->heldNames, pattern); }, n, seconds);
}

bool HttpFaultProxy::waitForSpoiled(const std::string& pattern, int n, double seconds) const {
    return waitForCount(impl_->mutex, impl_->changed, [&] { return Impl::count(impl_->spoiledNames, pattern); }, n, seconds);
}

std::vector<std::string> HttpFaultProxy::seen() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->seenNames;
}

std::string HttpFaultProxy::message(int status, const std::string& body, const std::string& contentType) {
    const char* reason = status == 200 ? "OK" : status < 500 ? "Bad Request" : "Bad Gateway";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace testsupport
