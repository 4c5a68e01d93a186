/*
 * Turns raw bytes into WebSocket messages and messages into masked frames. FrameReader::feed()
 * collects a header, headerDone() checks it and sets up the payload state, and frameDone() reports
 * to the sink once the payload is in; progress is kept in members, so a frame may be split at any
 * byte. A fault or close frame latches done(), after which feed() consumes nothing. On the writing
 * side only MaskSource has state, a pool of random bytes from which masking keys are cut.
 */
#include "platform/websocket/FrameCodec.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace platform::websocket {
namespace {

// Larger values of the 7-bit length field announce an extended length, so 125 is the most a short
// header can express.
constexpr std::size_t kMaxControlPayload = 125;

bool isControl(Opcode op) { return static_cast<std::uint8_t>(op) >= 8; }

bool knownOpcode(std::uint8_t op) { return op <= 2 || (op >= 8 && op <= 10); }

// Header length once its first two bytes are known.
std::size_t headerLength(const unsigned char* h) {
    // Ranges from 2 bytes for a short unmasked frame up to 2 + 8 + 4 = 14, the size of header_.
    std::size_t n = 2;
    std::uint8_t len = h[1] & 0x7f;
    if (len == 126) n += 2;
    else if (len == 127) n += 8;
    if (h[1] & 0x80) n += 4;
    return n;
}

// Codes a peer may put on the wire (RFC 6455 7.4).
bool sendableCode(std::uint16_t code) {
    if (code >= 3000 && code <= 4999) return true;
    return code >= 1000 && code <= 1014 && code != 1004 && code != 1005 && code != 1006;
}

}  // namespace

bool validUtf8(std::string_view text) {
    auto* p = reinterpret_cast<const unsigned char*>(text.data());
    auto* end = p + text.size();
    while (p < end) {
        // ASCII eight bytes at a time.
        if (end - p >= 8) {
            // A set top bit in any of the eight bytes sends this position to the slower path
            // below; memcpy avoids an unaligned read.
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t n;
        std::uint32_t cp;
        if ((c & 0xe0) == 0xc0) n = 2, cp = c & 0x1f;
        else if ((c & 0xf0) == 0xe0) n = 3, cp = c & 0x0f;
        else if ((c & 0xf8) == 0xf0) n = 4, cp = c & 0x07;
        else return false;
        if (static_cast<std::size_t>(end - p) < n) return false;
        for (std::size_t i = 1; i < n; ++i) {
            if ((p[i] & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3f);
        }
        // Smallest code point for each sequence length, which rejects overlong forms: C0 80
        // decodes to 0, below 0x80. E2 82 AC gives 0x20AC and passes.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        p += n;
    }
    return true;
}

// Returns false so that callers can pass it straight on; faulted_ is set first, so done() is
// already true inside onFault().
bool FrameReader::fault(FrameSink& sink, std::uint16_t code, const std::string& what) {
    faulted_ = true;
    sink.onFault(code, what);
    return false;
}

std::size_t FrameReader::feed(const char* bytes, std::size_t size, FrameSink& sink) {
    std::size_t used = 0;
    while (used < size && !done()) {
        if (!inPayload_) {
            // Header bytes: the first two tell how many follow.
            std::size_t want = headerHave_ < 2 ? 2 : headerLength(header_.data());
            std::size_t take = std::min(want - headerHave_, size - used);
            std::memcpy(header_.data() + headerHave_, bytes + used, take);
            headerHave_ += take;
            used += take;
            if (headerHave_ < want) continue;
            // The second byte may announce more header. For 81 7E 01 2C the first pass wants 2
            // bytes, the next wants 4, and the length comes out as 300.
            if (want == 2 && headerLength(header_.data()) > 2) continue;
            if (!headerDone(sink)) return used;
            // An empty frame has no payload byte to trigger completion, so it is finished here.
            if (payloadLeft_ == 0 && !frameDone(sink)) return used;
            continue;
        }
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(payloadLeft_, size - used));
        // Control payloads have their own buffer because they may arrive between the fragments of
        // a message. Binary data is dropped; only its length was counted.
        if (isControl(frameOpcode_)) control_.append(bytes + used, take);
        else if (messageOpcode_ == Opcode::Text) message_.append(bytes + used, take);
        payloadLeft_ -= take;
        used += take;
        if (payloadLeft_ == 0 && !frameDone(sink)) return used;
    }
    return used;
}

bool FrameReader::headerDone(FrameSink& sink) {
    const unsigned char* h = header_.data();
    headerHave_ = 0;
    frameFin_ = (h[0] & 0x80) != 0;
    std::uint8_t op = h[0] & 0x0f;
    if (h[0] & 0x70) return fault(sink, closecode::ProtocolError, "reserved bits set");
    if (!knownOpcode(op)) return fault(sink, closecode::ProtocolError, "unknown opcode " + std::to_string(op));
    if (h[1] & 0x80) return fault(sink, closecode::ProtocolError, "masked frame from the server");
    std::uint64_t len = h[1] & 0x7f;
    if (len == 126) {
        len = (std::uint64_t{h[2]} << 8) | h[3];
    } else if (len == 127) {
        len = 0;
        for (int i = 2; i < 10; ++i) len = (len << 8) | h[i];
        if (len >> 63) return fault(sink, closecode::ProtocolError, "frame length out of range");
    }
    frameOpcode_ = static_cast<Opcode>(op);
    if (isControl(frameOpcode_)) {
        if (!frameFin_) return fault(sink, closecode::ProtocolError, "fragmented control frame");
        if (len > kMaxControlPayload) return fault(sink, closecode::ProtocolError, "control frame too long");
        control_.clear();
    } else if (frameOpcode_ == Opcode::Continuation) {
        if (!inMessage_) return fault(sink, closecode::ProtocolError, "continuation without a message");
    } else {
        if (inMessage_) return fault(sink, closecode::ProtocolError, "new message inside a fragmented one");
        inMessage_ = true;
        messageOpcode_ = frameOpcode_;
        messageBytes_ = 0;
        message_.clear();
    }
    if (!isControl(frameOpcode_)) {
        // Written as a subtraction so that no sum can overflow: with a limit of 1000 and 600 bytes
        // counted, a 500-byte frame fails because 500 > 400. Checking first also means reserve()
        // is not asked for more than the limit.
        if (len > maxMessageBytes_ - messageBytes_) {
            return fault(sink, closecode::TooBig, "incoming message exceeds " + std::to_string(maxMessageBytes_) + " bytes");
        }
        messageBytes_ += static_cast<std::size_t>(len);
        if (messageOpcode_ == Opcode::Text) message_.reserve(messageBytes_);
    }
    payloadLeft_ = len;
    inPayload_ = len > 0;
    return true;
}

bool FrameReader::frameDone(FrameSink& sink) {
    inPayload_ = false;
    switch (frameOpcode_) {
    case Opcode::Ping: return sink.onPing(control_);
    case Opcode::Pong: return sink.onPong();
    case Opcode::Close: {
        // Set before the checks, so the stream ends whether or not the close frame is valid.
        closed_ = true;
        if (control_.size() == 1) return fault(sink, closecode::ProtocolError, "close frame of one byte");
        if (control_.empty()) return sink.onClose(closecode::NoStatus, {});
        // The unsigned casts stop a byte such as E8 from being sign-extended; 03 E8 gives 1000.
        auto code = static_cast<std::uint16_t>((static_cast<unsigned char>(control_[0]) << 8) |
                                               static_cast<unsigned char>(control_[1]));
        std::string_view reason(control_.data() + 2, control_.size() - 2);
        if (!sendableCode(code)) return fault(sink, closecode::ProtocolError, "close code " + std::to_string(code));
        if (!validUtf8(reason)) return fault(sink, closecode::BadPayload, "close reason is not UTF-8");
        return sink.onClose(code, reason);
    }
    default: break;
    }
    if (!frameFin_) return true;
    inMessage_ = false;
    if (messageOpcode_ == Opcode::Binary) return sink.onBinary(messageBytes_);
    // Text is checked only once whole, since one character may be split across two fragments.
    if (!validUtf8(message_)) return fault(sink, closecode::BadPayload, "text message is not UTF-8");
    return sink.onText(message_);
}

void appendClientFrame(std::string& out, Opcode opcode, std::string_view payload, std::array<unsigned char, 4> mask) {
    unsigned char header[14];
    std::size_t n = 0;
    header[n++] = static_cast<unsigned char>(0x80 | static_cast<std::uint8_t>(opcode));
    std::uint64_t len = payload.size();
    if (len < 126) {
        header[n++] = static_cast<unsigned char>(0x80 | len);
    } else if (len <= 0xffff) {
        header[n++] = 0x80 | 126;
        header[n++] = static_cast<unsigned char>(len >> 8);
        header[n++] = static_cast<unsigned char>(len);
    } else {
        header[n++] = 0x80 | 127;
        for (int shift = 56; shift >= 0; shift -= 8) header[n++] = static_cast<unsigned char>(len >> shift);
    }
    for (unsigned char m : mask) header[n++] = m;
    std::size_t start = out.size();
    out.append(reinterpret_cast<const char*>(header), n);
    out.append(payload);
    // Taken after the appends, which may reallocate out. For the same reason payload must not
    // point into out.
    char* p = out.data() + start + n;
    for (std::size_t i = 0; i < payload.size(); ++i) p[i] = static_cast<char>(p[i] ^ mask[i & 3]);
}

std::string closePayload(std::uint16_t code, std::string_view reason) {
    // The braces build a string of exactly these two bytes: 1000 becomes 03 E8. The reason then
    // gets at most 123 of the 125 bytes.
    std::string payload{static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
    payload.append(reason.substr(0, kMaxControlPayload - 2));
    return payload;
}

namespace {

void randomBytes(unsigned char* out, std::size_t n) {
    if (RAND_bytes(out, static_cast<int>(n)) != 1) throw std::runtime_error("no secure random bytes");
}

std::string base64(const unsigned char* bytes, std::size_t n) {
    // 16 bytes give 24 characters. EVP_EncodeBlock also writes a terminating NUL, which lands on
    // the string's own terminator.
    std::string out(4 * ((n + 2) / 3), '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(n));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace

std::string makeHandshakeKey() {
    unsigned char nonce[16];
    randomBytes(nonce, sizeof nonce);
    return base64(nonce, sizeof nonce);
}

// The server shows that it understood the upgrade by hashing our key with this fixed suffix; the
// 20-byte digest encodes to 28 characters.
std::string handshakeAccept(std::string_view key) {
    std::string text(key);
    text += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return base64(digest, sizeof digest);
}

std::array<unsigned char, 4> MaskSource::next() {
    // used_ starts at the pool size, so the first call fills the pool; one fill serves 64 masks. A
    // failed fill throws before used_ is reset, so no old mask is handed out again.
    if (used_ + 4 > pool_.size()) {
        randomBytes(pool_.data(), pool_.size());
        used_ = 0;
    }
    std::array<unsigned char, 4> mask{pool_[used_], pool_[used_ + 1], pool_[used_ + 2], pool_[used_ + 3]};
    used_ += 4;
    return mask;
}

}  // namespace platform::websocket
