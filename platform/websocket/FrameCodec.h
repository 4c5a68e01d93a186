#pragma once
// WebSocket framing for the client side: reads the server's (unmasked) frames from raw bytes,
// however they were cut into reads, and writes our (masked) frames. No extensions.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::websocket {

enum class Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

namespace closecode {
constexpr std::uint16_t Normal = 1000;
constexpr std::uint16_t NoStatus = 1005;  // never sent: a close frame without a code
constexpr std::uint16_t ProtocolError = 1002;
constexpr std::uint16_t BadPayload = 1007;
constexpr std::uint16_t TooBig = 1009;
}  // namespace closecode

// What the reader found; a method returning false stops the current feed().
class FrameSink {
public:
    virtual ~FrameSink() = default;
    virtual bool onText(const std::string& text) = 0;
    virtual bool onBinary(std::size_t bytes) = 0;
    virtual bool onPing(std::string_view payload) = 0;
    virtual bool onPong() = 0;
    virtual bool onClose(std::uint16_t code, std::string_view reason) = 0;
    // The stream is broken; `code` is the close code to answer with. Nothing is read after it.
    virtual void onFault(std::uint16_t code, const std::string& what) = 0;
};

class FrameReader {
public:
    explicit FrameReader(std::size_t maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

    // Consumes all of `bytes`, reporting every message, control frame or fault completed in them.
    // Returns the number of bytes used: less than given only when the sink stopped or the stream is done.
    std::size_t feed(const char* bytes, std::size_t size, FrameSink& sink);
    bool faulted() const { return faulted_; }
    // A fault or the peer's close frame ends the stream: nothing more is read.
    bool done() const { return faulted_ || closed_; }

private:
    bool headerDone(FrameSink& sink);
    bool frameDone(FrameSink& sink);
    bool fault(FrameSink& sink, std::uint16_t code, const std::string& what);

    std::size_t maxMessageBytes_;
    std::array<unsigned char, 14> header_{};
    std::size_t headerHave_ = 0;
    bool inPayload_ = false;
    std::uint64_t payloadLeft_ = 0;
    Opcode frameOpcode_ = Opcode::Continuation;
    bool frameFin_ = false;
    bool inMessage_ = false;      // a fragmented data message awaits its continuation frames
    Opcode messageOpcode_ = Opcode::Text;
    std::size_t messageBytes_ = 0;
    std::string message_;         // text message being assembled (binary ones are only counted)
    std::string control_;
    bool faulted_ = false;
    bool closed_ = false;
};

// Appends one complete, final, masked frame carrying `payload`.
void appendClientFrame(std::string& out, Opcode opcode, std::string_view payload, std::array<unsigned char, 4> mask);
// Close frame payload: code (big-endian) and a reason cut to fit a control frame.
std::string closePayload(std::uint16_t code, std::string_view reason);
bool validUtf8(std::string_view text);

// Opening handshake: a fresh Sec-WebSocket-Key and the Sec-WebSocket-Accept a server must answer it with.
std::string makeHandshakeKey();
std::string handshakeAccept(std::string_view key);

// Masking keys from the system's secure generator, drawn in blocks.
class MaskSource {
public:
    std::array<unsigned char, 4> next();

private:
    std::array<unsigned char, 256> pool_{};
    std::size_t used_ = pool_.size();
};

}  // namespace platform::websocket
