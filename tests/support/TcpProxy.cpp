/*
 * Accepts connections on a loopback port and relays bytes between a client and the target, adding
 * delay, silence, refusals or lost WebSocket frames on request. An accepted socket belongs to a
 * Link, which gets one Pump per direction once the target has answered; a Pump queues the chunks
 * it reads and writes them when they fall due. Links and settings belong to the io_context's
 * single thread, so the control calls post their change there and wait for it, while the two
 * counters are atomics read directly. The destructor posts the closing of everything as well, then
 * joins the thread.
 */
#include "support/TcpProxy.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <list>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// The server's side of a WebSocket connection, frame by frame after its handshake answer: a text
// frame whose payload holds the pattern is left out. Server frames are not masked.
class FrameDrop {
public:
    FrameDrop(std::string pattern, std::atomic<int>& dropped) : pattern_(std::move(pattern)), dropped_(dropped) {}
    // Takes bytes cut at any point and returns those that are complete and may pass. A partial
    // frame stays in held_ until a later call completes it, so the result can be empty although
    // bytes came in.
    std::string pass(std::string_view bytes) {
        held_.append(bytes);
        std::string out;
        if (!upgraded_) {
            auto end = held_.find("\r\n\r\n");
            if (end == std::string::npos) return out;
            // The handshake answer passes whole, its blank line included. Frames that arrived in
            // the same chunk stay in held_ and go through the loop below.
            out = held_.substr(0, end + 4);
            held_.erase(0, end + 4);
            upgraded_ = true;
        }
        for (;;) {
            auto size = frameSize();
            if (!size || *size > held_.size()) return out;
            std::string_view frame(held_.data(), *size);
            // The low four bits of the first byte are the opcode, and 1 is text. A continuation
            // frame has opcode 0 and passes without being searched.
            bool text = (static_cast<unsigned char>(frame[0]) & 0x0f) == 1;
            if (text && frame.substr(headerSize()).find(pattern_) != std::string_view::npos) ++dropped_;
            else out.append(frame);
            held_.erase(0, *size);
        }
    }

private:
    // Needs two bytes in held_. A length code below 126 is the length itself; 126 announces two
    // further length bytes and 127 eight, which gives headers of 4 and 10 bytes.
    std::size_t headerSize() const {
        auto len = static_cast<unsigned char>(held_[1]) & 0x7f;
        return len == 126 ? 4 : len == 127 ? 10 : 2;
    }
    // Returns header plus payload, or nothing while the header is incomplete. With length code 126
    // and the next bytes 0x01 0x2c the payload is 1 * 256 + 44 = 300, so the frame takes 304
    // bytes.
    std::optional<std::size_t> frameSize() const {
        if (held_.size() < 2) return std::nullopt;
        std::size_t header = headerSize();
        if (held_.size() < header) return std::nullopt;
        std::uint64_t len = static_cast<unsigned char>(held_[1]) & 0x7f;
        if (header > 2) {
            len = 0;
            for (std::size_t i = 2; i < header; ++i) len = (len << 8) | static_cast<unsigned char>(held_[i]);
        }
        return header + len;
    }
    std::string pattern_;
    // The proxy's own counter, shared by the filters of its connections, so it must outlive them.
    std::atomic<int>& dropped_;
    std::string held_;
    bool upgraded_ = false;
};

// One direction of a connection: reads chunks, writes each at its due time, in order. The
// sender's end of stream passes on as one (a half close) once every chunk read before it is
// written: a response followed at once by the server's close still reaches the client.
// `onEnd(true)` on a failure, `onEnd(false)` once the end was passed on.
class Pump : public std::enable_shared_from_this<Pump> {
public:
    Pump(tcp::socket& from, tcp::socket& to, std::function<Clock::duration()> delay, std::function<void(bool)> onEnd)
        : from_(from), to_(to), timer_(from.get_executor()), delay_(std::move(delay)), onEnd_(std::move(onEnd)) {}

    void start() { read(); }
    void filter(std::shared_ptr<FrameDrop> drop) { drop_ = std::move(drop); }
    void stop() {
        stopped_ = true;
        timer_.cancel();
    }
    // From now on what is read is dropped, and the end of the stream is not passed on.
    void blackhole() {
        blackholed_ = true;
        queue_.clear();
        timer_.cancel();
    }

private:
    struct Chunk {
        Clock::time_point due;
        std::string bytes;
    };

    void read() {
        // The handler holds the Pump by shared_ptr, which keeps it alive while the read is
        // pending.
        auto self = shared_from_this();
        from_.async_read_some(asio::buffer(buffer_), [self](boost::system::error_code ec, std::size_t n) {
            if (self->stopped_) return;
            if (self->blackholed_) {
                // Reading goes on so that the sender's data is still taken off the socket: it sees
                // a connection that accepts its bytes and gives no answer.
                if (!ec) self->read();
                return;
            }
            if (ec == asio::error::eof) {
                self->ended_ = true;
                // With chunks still queued or being written the end must wait; the completion of
                // the last write passes it on instead.
                if (self->queue_.empty() && !self->writing_) self->passOnEnd();
                return;
            }
            if (ec) return self->onEnd_(true);
            std::string bytes(self->buffer_.data(), n);
            if (self->drop_) bytes = self->drop_->pass(bytes);
            // The filter may have dropped or held back everything it was given, and then there is
            // nothing to queue.
            if (bytes.empty()) return self->read();
            Clock::time_point due = Clock::now() + self->delay_();
            // A chunk never falls due before the one ahead of it. If the first is read at 0 ms
            // with a delay of 50 and the second at 5 ms with a delay of 10, the second is moved
            // from 15 to 50 ms.
            if (!self->queue_.empty() && due < self->queue_.back().due) due = self->queue_.back().due;
            self->queue_.push_back({due, std::move(bytes)});
            // Only a chunk that finds the queue empty starts the timer. Otherwise a wait or a
            // write is already under way, and its completion goes on to the next head.
            if (self->queue_.size() == 1 && !self->writing_) self->waitForHead();
            self->read();
        });
    }

    void waitForHead() {
        if (queue_.empty() || stopped_ || blackholed_) return;
        auto self = shared_from_this();
        timer_.expires_at(queue_.front().due);
        timer_.async_wait([self](boost::system::error_code ec) {
            if (ec || self->stopped_ || self->blackholed_) return;
            self->writing_ = true;
            asio::async_write(self->to_, asio::buffer(self->queue_.front().bytes), [self](boost::system::error_code ec, std::size_t) {
                self->writing_ = false;
                if (self->stopped_ || self->blackholed_) return;
                if (ec) return self->onEnd_(true);
                self->queue_.pop_front();
                if (self->queue_.empty() && self->ended_) return self->passOnEnd();
                // The next chunk may have fallen due during this write; a timer set to a past time
                // fires at once.
                self->waitForHead();
            });
        });
    }

    // Shuts down the sending side alone, so the opposite direction can still carry data. A failed
    // shutdown is reported as a failure, which closes the whole link.
    void passOnEnd() {
        boost::system::error_code ec;
        to_.shutdown(tcp::socket::shutdown_send, ec);
        onEnd_(bool(ec));
    }

    tcp::socket& from_;
    tcp::socket& to_;
    asio::steady_timer timer_;
    std::function<Clock::duration()> delay_;
    std::function<void(bool)> onEnd_;
    std::array<char, 16 * 1024> buffer_{};
    std::deque<Chunk> queue_;
    std::shared_ptr<FrameDrop> drop_;
    bool writing_ = false;
    bool ended_ = false;  // the sender's end of stream was read
    bool stopped_ = false;
    bool blackholed_ = false;
};

struct Link {
    explicit Link(asio::io_context& io) : client(io), server(io) {}
    tcp::socket client, server;
    std::shared_ptr<Pump> up, down;
    bool closed = false;
    int ended = 0;  // directions whose end of stream was passed on
    bool blackholed = false;
    void blackhole() {
        blackholed = true;
        if (up) up->blackhole();
        if (down) down->blackhole();
    }
    // Reached from either direction's end, from cut() and from the destructor, so a repeated call
    // does nothing. The pumps are stopped before the sockets close, so that the reads this cancels
    // return without reporting a failure.
    void close() {
        if (closed) return;
        closed = true;
        if (up) up->stop();
        if (down) down->stop();
        boost::system::error_code ignored;
        client.close(ignored);
        server.close(ignored);
    }
};

}  // namespace

struct TcpProxy::Impl {
    Impl(const std::string& host, std::uint16_t targetPort, Options o)
        : target(asio::ip::make_address(host), targetPort), options(o), rng(o.seed),
          acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        // Port 0 lets the system choose a free port, so the real one is read back here. This and
        // the first accept come before the thread starts, which leaves the acceptor to that thread
        // afterwards.
        port = acceptor.local_endpoint().port();
        accept();
        thread = std::thread([this] { io.run(); });
    }
    ~Impl() {
        asio::post(io, [this] {
            boost::system::error_code ignored;
            acceptor.close(ignored);
            for (auto& l : links) l->close();
            // Without the work guard run() returns once the cancelled handlers have finished;
            // while it is held the join below would never end.
            work.reset();
        });
        thread.join();
    }

    // Called from the pumps' read handlers, hence on the proxy's thread alone, so the generator
    // needs no lock.
    Clock::duration delay() {
        std::uniform_real_distribution<double> d(options.minDelaySeconds, options.maxDelaySeconds);
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(d(rng)));
    }

    void accept() {
        auto link = std::make_shared<Link>(io);
        acceptor.async_accept(link->client, [this, link](boost::system::error_code ec) {
            // Closing the acceptor in the destructor ends up here and stops the chain of accepts.
            if (ec) return;
            // The next accept is queued first, so the early returns below still leave the proxy
            // listening.
            accept();
            // The connection has already been accepted at this point, so a refused client sees its
            // connect succeed and then the connection close.
            if (Clock::now() < refusedUntil) return link->close();
            links.push_back(link);
            if (Clock::now() < stalledUntil) {
                // Accepted by the kernel, answered by nobody: what reaches it is dropped.
                link->up = std::make_shared<Pump>(link->client, link->server, [] { return Clock::duration{}; }, [](bool) {});
                link->blackhole();
                link->up->start();
                return;
            }
            link->server.async_connect(target, [this, link](boost::system::error_code ec) {
                // cut() can close the link while the connect is pending; no pumps may be started
                // on it then.
                if (ec || link->closed) return link->close();
                // A stall that came during the connect leaves both sockets open without pumps,
                // which is silence too.
                if (link->blackholed) return;
                link->client.set_option(tcp::no_delay(true));
                link->server.set_option(tcp::no_delay(true));
                // Counted once the target has answered, so refused and stalled connections are not
                // included.
                ++accepted;
                // closed on a failure, or once both sides ended
                auto end = [link](bool failed) {
                    if (failed || ++link->ended == 2) link->close();
                };
                link->up = std::make_shared<Pump>(link->client, link->server, [this] { return delay(); }, end);
                link->down = std::make_shared<Pump>(link->server, link->client, [this] { return delay(); }, end);
                // Without a pattern no filter is set and the bytes pass unparsed, so the traffic
                // need not be WebSocket.
                if (!dropPattern.empty()) link->down->filter(std::make_shared<FrameDrop>(dropPattern, dropped));
                link->up->start();
                link->down->start();
            });
        });
    }

    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work{std::in_place, io.get_executor()};
    tcp::endpoint target;
    Options options;
    std::mt19937 rng;
    tcp::acceptor acceptor;
    std::uint16_t port = 0;
    std::list<std::shared_ptr<Link>> links;
    Clock::time_point refusedUntil{};
    Clock::time_point stalledUntil{};
    std::atomic<int> accepted{0};
    std::string dropPattern;
    std::atomic<int> dropped{0};
    std::thread thread;
};

TcpProxy::TcpProxy(const std::string& targetHost, std::uint16_t targetPort, Options options)
    : impl_(std::make_unique<Impl>(targetHost, targetPort, options)) {}

TcpProxy::~TcpProxy() = default;

std::uint16_t TcpProxy::port() const { return impl_->port; }

std::string TcpProxy::wsUrl() const { return "ws://127.0.0.1:" + std::to_string(impl_->port) + "/"; }

int TcpProxy::accepted() const { return impl_->accepted.load(); }

void TcpProxy::cut(double seconds) {
    std::promise<void> done;
    // The handler refers to the promise on this stack, which the wait below keeps alive. When the
    // call returns, the links are closed. Called on the proxy's own thread it would wait for
    // itself forever.
    asio::post(impl_->io, [this, seconds, &done] {
        // The refusal period and the closing happen in one handler, so no accept can run between
        // them and let a quick reconnect through.
        impl_->refusedUntil = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        for (auto& l : impl_->links) l->close();
        impl_->links.clear();
        done.set_value();
    });
    done.get_future().wait();
}

void TcpProxy::stall(double seconds) {
    std::promise<void> done;
    asio::post(impl_->io, [this, seconds, &done] {
        impl_->stalledUntil = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        // Unlike cut(), the links stay in the list, so that a later cut() or the destructor still
        // closes their sockets.
        for (auto& l : impl_->links) l->blackhole();
        done.set_value();
    });
    done.get_future().wait();
}

void TcpProxy::dropFromServer(const std::string& pattern) {
    std::promise<void> done;
    asio::post(impl_->io, [this, &pattern, &done] {
        impl_->dropPattern = pattern;
        done.set_value();
    });
    done.get_future().wait();
}

int TcpProxy::framesDropped() const { return impl_->dropped.load(); }

void TcpProxy::retarget(std::uint16_t targetPort) {
    std::promise<void> done;
    asio::post(impl_->io, [this, targetPort, &done] {
        // The host given to the constructor stays; links already connected keep their old server.
        impl_->target.port(targetPort);
        done.set_value();
    });
    done.get_future().wait();
}

}  // namespace testsupport
