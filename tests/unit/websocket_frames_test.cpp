/*
 * Builds WebSocket frames byte by byte and checks both directions of the codec. For reading,
 * serverFrame makes the wire bytes, read() cuts them into pieces and feeds a FrameReader, and
 * Recorder turns each callback into a line of text, so a case is just a wire string and the events
 * it must give. For writing, client frames are unmasked by hand and sent back through the same
 * reader. The last test covers the handshake, mask and close payload helpers.
 */
#include "platform/websocket/FrameCodec.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace platform::websocket;

// An unmasked frame as a server sends it.
std::string serverFrame(Opcode op, const std::string& payload, bool fin = true) {
    // The first byte holds the FIN bit and the opcode, the second the length or a marker for a
    // longer, big-endian one. A payload of 5 bytes gives 5, one of 300 gives 126, 0x01, 0x2c, and
    // one of 70000 gives 127 and eight bytes ending in 0x01, 0x11, 0x70.
    std::string f;
    f += static_cast<char>((fin ? 0x80 : 0) | static_cast<int>(op));
    std::size_t n = payload.size();
    if (n < 126) {
        f += static_cast<char>(n);
    } else if (n <= 0xffff) {
        f += static_cast<char>(126);
        f += static_cast<char>(n >> 8);
        f += static_cast<char>(n & 0xff);
    } else {
        f += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) f += static_cast<char>((n >> shift) & 0xff);
    }
    return f + payload;
}

// Keeps the callbacks in order as strings, copying the views it is handed because the bytes behind
// them need not outlive the call. Only onClose answers false; the other callbacks that return a
// value answer true.
struct Recorder : FrameSink {
    std::vector<std::string> events;
    bool onText(const std::string& text) override { return events.push_back("text " + text), true; }
    bool onBinary(std::size_t n) override { return events.push_back("binary " + std::to_string(n)), true; }
    bool onPing(std::string_view p) override { return events.push_back("ping " + std::string(p)), true; }
    bool onPong() override { return events.push_back("pong"), true; }
    bool onClose(std::uint16_t code, std::string_view reason) override {
        events.push_back("close " + std::to_string(code) + " " + std::string(reason));
        return false;
    }
    void onFault(std::uint16_t code, const std::string& what) override {
        events.push_back("fault " + std::to_string(code) + " " + what);
    }
};

// Feeds `wire` in pieces of `piece` bytes (0: all at once), as reads may cut it.
std::vector<std::string> read(const std::string& wire, std::size_t piece, std::size_t maxBytes = 1 << 20) {
    FrameReader reader(maxBytes);
    Recorder sink;
    std::size_t step = piece ? piece : wire.size();
    // Stops feeding once the reader is done, so later pieces are not offered to it. With
    // everything in one piece that check comes too late, and the reader itself has to ignore what
    // follows a close. Each chunk dies at the end of its turn, so the reader must keep its own
    // copy of a partial frame.
    for (std::size_t at = 0; at < wire.size() && !reader.done(); at += step) {
        std::string chunk = wire.substr(at, step);
        reader.feed(chunk.data(), chunk.size(), sink);
    }
    return sink.events;
}

TEST(WebSocketFrames, MessagesComeOutWholeHoweverTheReadsCutThem) {
    // 70000 is above 65535 and needs the 64-bit length; 300 needs the 16-bit one.
    std::string big(70000, 'x');
    std::string mid(300, 'y');
    struct Case {
        std::string name;
        std::string wire;
        std::vector<std::string> events;
    };
    // Control frames come out at once, so the ping and pong precede the "hello" whose fragments
    // surround them. The two bytes of the split character are invalid alone, so UTF-8 can be
    // judged only across fragments. Close code 4001 is 0x0f 0xa1 on the wire; its literal is split
    // before "bye" because the hex escape would swallow the b. An empty close is reported as 1005.
    std::vector<Case> cases{
        {"several frames in one read",
         serverFrame(Opcode::Text, "42[\"a\"]") + serverFrame(Opcode::Text, "") + serverFrame(Opcode::Text, "3"),
         {"text 42[\"a\"]", "text ", "text 3"}},
        {"16- and 64-bit lengths", serverFrame(Opcode::Text, mid) + serverFrame(Opcode::Text, big),
         {"text " + mid, "text " + big}},
        {"fragmented, a ping and a pong between the fragments",
         serverFrame(Opcode::Text, "he", false) + serverFrame(Opcode::Ping, "p1") +
             serverFrame(Opcode::Continuation, "ll", false) + serverFrame(Opcode::Pong, "x") +
             serverFrame(Opcode::Continuation, "o") + serverFrame(Opcode::Text, "next"),
         {"ping p1", "pong", "text hello", "text next"}},
        {"binary is counted, not delivered", serverFrame(Opcode::Binary, "abc") + serverFrame(Opcode::Text, "t"),
         {"binary 3", "text t"}},
        {"UTF-8 split across fragments", serverFrame(Opcode::Text, "\xc3", false) + serverFrame(Opcode::Continuation, "\xa9"),
         {"text \xc3\xa9"}},
        {"close with code and reason; nothing read after it",
         serverFrame(Opcode::Text, "last") + serverFrame(Opcode::Close, "\x0f\xa1" "bye now") + serverFrame(Opcode::Text, "ghost"),
         {"text last", "close 4001 bye now"}},
        {"close without a code", serverFrame(Opcode::Close, ""), {"close 1005 "}},
    };
    for (const auto& c : cases) {
        // One-byte pieces cut every header and length field in two; 1500 leaves the short cases
        // whole but cuts the longest wire, 70314 bytes, into 47 reads.
        for (std::size_t piece : {0, 1, 2, 3, 7, 1500}) {
            SCOPED_TRACE(c.name + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(read(c.wire, piece), c.events);
        }
    }
}

TEST(WebSocketFrames, BrokenStreamsAreRefusedWithTheRightCloseCode) {
    std::string masked = serverFrame(Opcode::Text, "hi");
    // The mask bit is the top bit of the second byte, and the four key bytes belong between the
    // two-byte header and the payload, hence index 2. The count is passed because the literal
    // contains zero bytes.
    masked[1] = static_cast<char>(masked[1] | 0x80);
    masked.insert(2, "\0\0\0\0", 4);
    std::string reserved = serverFrame(Opcode::Text, "hi");
    // 0x40 is the reserved bit just below FIN, turning 0x81 into 0xc1.
    reserved[0] = static_cast<char>(reserved[0] | 0x40);
    std::string hugeLength("\x81\x7f\x80\x00\x00\x00\x00\x00\x00\x01", 10);
    struct Case {
        std::string name;
        std::string wire;
        std::size_t maxBytes;
        std::vector<std::string> events;
    };
    // Each case breaks one rule. The over-long frame keeps only its 4 header bytes, yet "ok"
    // before it must still arrive. 600 + 600 passes the limit of 1000 though neither fragment
    // does. 0xc3 0x28 is a lead byte without its continuation, 0xed 0xa0 0x80 encodes the
    // surrogate U+D800, and 0x03 0xed is 1005, a code that may be reported locally but not sent.
    std::vector<Case> cases{
        // Refused on the header: the payload is never waited for.
        {"over-long frame", serverFrame(Opcode::Text, "ok") + serverFrame(Opcode::Text, std::string(1001, 'z')).substr(0, 4),
         1000, {"text ok", "fault 1009 incoming message exceeds 1000 bytes"}},
        {"fragments adding up past the limit",
         serverFrame(Opcode::Text, std::string(600, 'a'), false) + serverFrame(Opcode::Continuation, std::string(600, 'b')),
         1000, {"fault 1009 incoming message exceeds 1000 bytes"}},
        {"masked server frame", masked, 1000, {"fault 1002 masked frame from the server"}},
        {"reserved bits", reserved, 1000, {"fault 1002 reserved bits set"}},
        {"unknown opcode", std::string("\x83\x00", 2), 1000, {"fault 1002 unknown opcode 3"}},
        {"64-bit length with the top bit", hugeLength, 1000, {"fault 1002 frame length out of range"}},
        {"continuation without a message", serverFrame(Opcode::Continuation, "x"), 1000,
         {"fault 1002 continuation without a message"}},
        {"new message inside a fragmented one", serverFrame(Opcode::Text, "a", false) + serverFrame(Opcode::Text, "b"),
         1000, {"fault 1002 new message inside a fragmented one"}},
        {"fragmented ping", serverFrame(Opcode::Ping, "a", false), 1000, {"fault 1002 fragmented control frame"}},
        {"control frame over 125 bytes", serverFrame(Opcode::Ping, std::string(126, 'p')), 1000,
         {"fault 1002 control frame too long"}},
        {"text that is not UTF-8", serverFrame(Opcode::Text, "\xc3\x28"), 1000, {"fault 1007 text message is not UTF-8"}},
        {"surrogate in text", serverFrame(Opcode::Text, "\xed\xa0\x80"), 1000, {"fault 1007 text message is not UTF-8"}},
        {"close of one byte", serverFrame(Opcode::Close, "\x03"), 1000, {"fault 1002 close frame of one byte"}},
        {"close code not for the wire", serverFrame(Opcode::Close, "\x03\xed"), 1000, {"fault 1002 close code 1005"}},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {0, 1}) {
            SCOPED_TRACE(c.name + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(read(c.wire, piece, c.maxBytes), c.events);
        }
    }
}

TEST(WebSocketFrames, ClientFramesAreMaskedAndRoundTrip) {
    // The sizes sit on both sides of each change of length form: headers are 2 bytes up to 125, 4
    // up to 65535 and 10 from 65536.
    for (std::size_t n : {0, 1, 125, 126, 65535, 65536}) {
        SCOPED_TRACE(n);
        std::string payload(n, '\0');
        for (std::size_t i = 0; i < n; ++i) payload[i] = static_cast<char>('a' + i % 26);
        std::string wire;
        appendClientFrame(wire, Opcode::Text, payload, {0x12, 0x34, 0x56, 0x78});
        // Reads bytes as unsigned, since a signed char of 0x81 would be negative and never equal
        // 0x81.
        auto b = [&](std::size_t i) { return static_cast<unsigned char>(wire[i]); };
        // The smallest masked frame is 2 header bytes and a 4-byte key. This and the later size
        // check are ASSERTs because the indexing after them would run past a shorter string.
        ASSERT_GE(wire.size(), 6u);
        EXPECT_EQ(b(0), 0x81);
        EXPECT_TRUE(b(1) & 0x80) << "client frames must be masked";
        std::size_t header = (b(1) & 0x7f) < 126 ? 2 : (b(1) & 0x7f) == 126 ? 4 : 10;
        ASSERT_EQ(wire.size(), header + 4 + n);
        // Unmasked it is a server frame our reader takes back.
        std::string unmasked = wire.substr(0, header);
        unmasked[1] = static_cast<char>(b(1) & 0x7f);
        // Payload byte i is XORed with key byte i modulo 4, and the key follows the header: 'a'
        // (0x61) with 0x12 travels as 0x73.
        for (std::size_t i = 0; i < n; ++i) unmasked += static_cast<char>(b(header + 4 + i) ^ b(header + (i & 3)));
        // An empty payload looks the same masked or not, so there is nothing to compare.
        if (n > 0) {
            EXPECT_NE(wire.substr(header + 4), payload);
        }
        EXPECT_EQ(read(unmasked, 0), std::vector<std::string>{"text " + payload});
    }
}

TEST(WebSocketFrames, HandshakeKeysAndMasksAreFresh) {
    // The example of RFC 6455 section 1.3.
    EXPECT_EQ(handshakeAccept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    std::string a = makeHandshakeKey(), b = makeHandshakeKey();
    // 16 random bytes take 24 characters in Base64, padding included.
    EXPECT_EQ(a.size(), 24u);
    EXPECT_NE(a, b);
    MaskSource masks;
    std::vector<std::array<unsigned char, 4>> seen;
    for (int i = 0; i < 200; ++i) seen.push_back(masks.next());  // crosses a pool refill
    // std::unique drops only neighbouring duplicates, so the masks are sorted first. At least 191
    // of the 200 must differ, which leaves room for a chance repeat.
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 190);
    EXPECT_EQ(closePayload(4001, "bye"), std::string("\x0f\xa1" "bye"));
    // A control frame carries at most 125 bytes: 2 for the code, so the reason is cut to 123.
    EXPECT_EQ(closePayload(1000, std::string(200, 'r')).size(), 125u);
}

}  // namespace
