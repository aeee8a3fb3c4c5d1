// Online play's messages: the bytes of the layout that the header documents, every message type
// read back as it was written, and a table of the faults the decoder must refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "message_entry.h"
#include "net/messages.h"

namespace {

// 32 lowercase hexadecimal characters; the refusal table shows that one character fewer, or
// upper-case letters, are refused.
const std::string TOKEN = "0123456789abcdef0123456789abcdef";

// A join to a room with side watch and a token; the refusal table changes it one field at a time.
net::Hello validHello() {
    net::Hello hello;
    hello.gameVersion = "0.1 e7623dc";
    hello.assetsDigest = 0xdeadbeef;
    hello.action = net::Action::join;
    hello.room = "K7QX2M";
    hello.side = net::Seat::watch;
    hello.token = TOKEN;
    return hello;
}

net::Welcome validWelcome() {
    net::Welcome welcome;
    welcome.seat = net::Seat::black;
    welcome.token = TOKEN;
    welcome.room = "K7QX2M";
    welcome.hostSide = net::Seat::white;
    welcome.gameVersion = "0.1";
    welcome.frames = 216000;
    return welcome;
}

bool fromRelay(const net::Message& message) {
    // Types 0x80 and above are the relay's messages and lower ones the game's; decodeEither picks
    // the decoder that reads that direction.
    return static_cast<std::uint8_t>(message.type) >= 0x80;
}

bool decodeEither(const std::string& bytes, bool relay, net::Message& message,
                  std::string& problem) {
    return relay ? net::decodeFromRelay(bytes, message, problem)
                 : net::decodeFromGame(bytes, message, problem);
}

TEST(NetCodec, LayoutIsLittleEndianWithLengthPrefixes) {
    net::Hello hello;
    hello.gameVersion = "0.1";
    hello.assetsDigest = 0x11223344;
    hello.action = net::Action::join;
    hello.room = "Ab9";
    hello.side = net::Seat::watch;
    // The digest 0x11223344 is written 44 33 22 11, and the strings "0.1" and "Ab9" each follow a
    // two-byte little-endian length 03 00, for 21 bytes in all.
    const std::string expected(
        "\x01\x01\x00\x03\x00"
        "0.1"
        "\x44\x33\x22\x11\x01\x03\x00"
        "Ab9"
        "\x02\x00\x00",
        21);
    EXPECT_EQ(net::encode(net::helloMessage(hello)), expected);
    // The frame number 0x01020304 becomes 04 03 02 01, and the input "ab" follows a four-byte
    // length 02 00 00 00, for 1 + 4 + 4 + 2 = 11 bytes.
    EXPECT_EQ(net::encode(net::frameMessage(0x01020304, "ab")),
              std::string("\x02\x04\x03\x02\x01\x02\x00\x00\x00"
                          "ab",
                          11));
    // A peer message is three bytes: its type and two one-byte fields.
    EXPECT_EQ(net::encode(net::peerMessage(net::Seat::black, true)), std::string("\x85\x01\x01"));
}

TEST(NetCodec, EveryMessageReadsBackAsWritten) {
    // Create carries no room and no token but a real side. Watch carries no token, with room code
    // and game version at their longest allowed lengths.
    net::Hello create = validHello();
    create.action = net::Action::create;
    create.room = "";
    create.side = net::Seat::black;
    create.token = "";
    net::Hello watch = validHello();
    watch.action = net::Action::watch;
    watch.token = "";
    watch.room = std::string(net::MAX_ROOM_CODE, 'z');
    watch.gameVersion = std::string(net::MAX_GAME_VERSION, '~');
    net::Welcome spectator = validWelcome();
    spectator.seat = net::Seat::watch;
    spectator.token = "";
    // All 256 byte values, to show that frame input travels as raw bytes.
    std::string everyByte;
    for (int i = 0; i < 256; ++i) {
        everyByte.push_back(static_cast<char>(i));
    }
    // Boundary values are included: frame numbers 0 and 0xffffffff, empty input, empty refusal
    // text and a note of exactly MAX_TEXT characters.
    const std::vector<net::Message> messages = {
        net::helloMessage(validHello()),
        net::helloMessage(create),
        net::helloMessage(watch),
        net::frameMessage(0, ""),
        net::frameMessage(0xffffffff, everyByte),
        net::noteMessage("desync 60"),
        net::noteMessage(std::string(net::MAX_TEXT, ' ')),
        net::welcomeMessage(validWelcome()),
        net::welcomeMessage(spectator),
        net::refusedMessage(net::Refusal::busy, ""),
        net::refusedMessage(net::Refusal::otherVersion, "room plays 0.1, yours is 0.2"),
        net::relayedFrameMessage(net::Seat::black, 7, "move 1 2\npress\n"),
        net::relayedNoteMessage(net::Seat::watch, "hello"),
        net::peerMessage(net::Seat::white, false),
    };
    for (const net::Message& message : messages) {
        const std::string bytes = net::encode(message);
        net::Message read;
        std::string problem;
        ASSERT_TRUE(decodeEither(bytes, fromRelay(message), read, problem))
            << "type " << int(message.type) << ": " << problem;
        // Comparing the re-encoded bytes with the originals checks every field of every message
        // without comparing fields one by one.
        EXPECT_EQ(net::encode(read), bytes) << "type " << int(message.type);
        EXPECT_EQ(read.type, message.type);
        // Each side reads only its own kinds.
        EXPECT_FALSE(decodeEither(bytes, !fromRelay(message), read, problem));
        // The fuzz entry point returns an empty string for each valid encoding, which is the same
        // expectation KeptFuzzFindingsPass applies to the saved inputs.
        EXPECT_EQ(
            net_entry::message(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            "");
    }
    net::Message read;
    std::string problem;
    ASSERT_TRUE(net::decodeFromGame(net::encode(net::helloMessage(validHello())), read, problem));
    EXPECT_EQ(read.hello.gameVersion, "0.1 e7623dc");
    EXPECT_EQ(read.hello.assetsDigest, 0xdeadbeefu);
    EXPECT_EQ(read.hello.token, TOKEN);
    ASSERT_TRUE(net::decodeFromRelay(
        net::encode(net::relayedFrameMessage(net::Seat::black, 7, "x")), read, problem));
    EXPECT_EQ(read.from, net::Seat::black);
    EXPECT_EQ(read.frame.number, 7u);
    EXPECT_EQ(read.frame.input, "x");
}

// Messages that must not read: records the encoder writes as they are (it does not check), and
// bytes changed by hand.
TEST(NetCodec, RefusesWhatTheLayoutForbids) {
    // `relay` selects the decoder, and `bytes` builds its input only when the case runs.
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        bool relay;
    };
    // hello(change) returns a builder that starts from a valid hello and alters one field, so each
    // case is refused for that one reason only.
    auto hello = [](std::function<void(net::Hello&)> change) {
        return [change] {
            net::Hello hello = validHello();
            change(hello);
            return net::encode(net::helloMessage(hello));
        };
    };
    auto welcome = [](std::function<void(net::Welcome&)> change) {
        return [change] {
            net::Welcome welcome = validWelcome();
            change(welcome);
            return net::encode(net::welcomeMessage(welcome));
        };
    };
    auto raw = [](std::string bytes) { return [bytes] { return bytes; }; };
    const std::string frame = net::encode(net::frameMessage(3, "abc"));
    // "create for no side" keeps the valid hello's watch side, and "token given to watch" keeps
    // its token. The oversized FRAME declares a length of 01 00 10 00, which read little-endian is
    // 0x100001, and supplies all of those bytes, so only the size limit refuses it.
    const std::vector<Case> cases = {
        {"empty", raw(""), false},
        {"unknown type", raw("\x04"), false},
        {"unknown relay type", raw("\x86\x00\x00"), true},
        {"a game's type from the relay", [&] { return frame; }, true},
        {"a relay's type from a game", raw("\x85\x00\x01"), false},
        {"byte after a FRAME", [&] { return frame + "x"; }, false},
        {"FRAME one byte short", [&] { return frame.substr(0, frame.size() - 1); }, false},
        {"FRAME input length past the end",
         raw(std::string("\x02\x01\x00\x00\x00\xff\x00\x00\x00", 9)), false},
        {"FRAME input over the most any relay takes",
         raw(std::string("\x02\x01\x00\x00\x00\x01\x00\x10\x00", 9) + std::string(0x100001, 'x')),
         false},
        {"other protocol", hello([](net::Hello& h) { h.protocol = 2; }), false},
        {"empty game version", hello([](net::Hello& h) { h.gameVersion = ""; }), false},
        {"game version too long",
         hello([](net::Hello& h) { h.gameVersion = std::string(net::MAX_GAME_VERSION + 1, 'v'); }),
         false},
        {"line break in the version", hello([](net::Hello& h) { h.gameVersion = "0.1\n"; }), false},
        {"room code with a dash", hello([](net::Hello& h) { h.room = "AB-CD"; }), false},
        {"room code too long",
         hello([](net::Hello& h) { h.room = std::string(net::MAX_ROOM_CODE + 1, 'A'); }), false},
        {"join without a room", hello([](net::Hello& h) { h.room = ""; }), false},
        {"unknown action", hello([](net::Hello& h) { h.action = static_cast<net::Action>(3); }),
         false},
        {"create for no side", hello([](net::Hello& h) { h.action = net::Action::create; }), false},
        {"join choosing a side", hello([](net::Hello& h) { h.side = net::Seat::white; }), false},
        {"unknown side", hello([](net::Hello& h) { h.side = static_cast<net::Seat>(7); }), false},
        {"token too short", hello([](net::Hello& h) { h.token.pop_back(); }), false},
        {"token in upper case",
         hello([](net::Hello& h) { h.token = "0123456789ABCDEF0123456789ABCDEF"; }), false},
        {"token given to watch", hello([](net::Hello& h) { h.action = net::Action::watch; }),
         false},
        {"note too long", raw(net::encode(net::noteMessage(std::string(net::MAX_TEXT + 1, 'n')))),
         false},
        {"note with a control character", raw(net::encode(net::noteMessage("done\x7f"))), false},
        {"spectator welcomed with a token",
         welcome([](net::Welcome& w) { w.seat = net::Seat::watch; }), true},
        {"player welcomed without a token", welcome([](net::Welcome& w) { w.token = ""; }), true},
        {"room code in lower case", welcome([](net::Welcome& w) { w.room = "k7qx2m"; }), true},
        {"host side watch", welcome([](net::Welcome& w) { w.hostSide = net::Seat::watch; }), true},
        {"unknown seat", welcome([](net::Welcome& w) { w.seat = static_cast<net::Seat>(3); }),
         true},
        {"refusal 0", raw(std::string("\x82\x00\x00\x00", 4)), true},
        {"refusal past the last", raw(std::string("\x82\x10\x00\x00", 4)), true},
        {"peer for a spectator", raw(std::string("\x85\x02\x01", 3)), true},
        {"peer connected 2", raw(std::string("\x85\x00\x02", 3)), true},
        {"frame relayed from a spectator",
         raw(net::encode(net::relayedFrameMessage(net::Seat::watch, 1, ""))), true},
        {"note from seat 3",
         raw(net::encode(net::relayedNoteMessage(static_cast<net::Seat>(3), ""))), true},
    };
    for (const Case& c : cases) {
        net::Message message;
        std::string problem;
        EXPECT_FALSE(decodeEither(c.bytes(), c.relay, message, problem)) << c.what;
        // A refusal must also say why, in problem.
        EXPECT_FALSE(problem.empty()) << c.what;
    }
    // Every shorter piece of a valid message is refused.
    for (const std::string& whole : {net::encode(net::helloMessage(validHello())),
                                     net::encode(net::welcomeMessage(validWelcome()))}) {
        // Lengths 0 to size - 1 cover every proper prefix, the empty one included, and neither
        // decoder may accept any of them.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            net::Message message;
            std::string problem;
            EXPECT_FALSE(net::decodeFromGame(whole.substr(0, length), message, problem) ||
                         net::decodeFromRelay(whole.substr(0, length), message, problem))
                << "the first " << length << " bytes of type " << int(whole[0]);
        }
    }
}

TEST(NetCodec, ProtocolOfAnyHelloReadsFromItsFirstBytes) {
    net::Hello later = validHello();
    later.protocol = 9;
    std::uint16_t protocol = 0;
    // The first three bytes are enough, even for protocol 9, which the full decoder would refuse;
    // two bytes are not enough, and a note is not read as a hello.
    EXPECT_TRUE(net::helloProtocol(net::encode(net::helloMessage(later)).substr(0, 3), protocol));
    EXPECT_EQ(protocol, 9);
    EXPECT_FALSE(net::helloProtocol(std::string("\x01\x01", 2), protocol));
    EXPECT_FALSE(net::helloProtocol(net::encode(net::noteMessage("x")), protocol));
}

// What the fuzzer found once mended, kept as raw bytes in tests/data/fuzz-regressions/net_message/
// (none yet).
TEST(NetCodec, KeptFuzzFindingsPass) {
    const std::filesystem::path folder =
        std::filesystem::path(GORVENDAL_SOURCE_DIR) / "tests/data/fuzz-regressions/net_message";
    // The error_code overload reports a missing folder instead of throwing, and the loop then runs
    // zero times, so the test passes with no files.
    std::error_code missing;
    for (const auto& file : std::filesystem::directory_iterator(folder, missing)) {
        // Read in binary so that each saved input reaches the entry point byte for byte.
        std::ifstream in(file.path(), std::ios::binary);
        const std::string input((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        EXPECT_EQ(
            net_entry::message(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()),
            "")
            << file.path();
    }
}

}  // namespace
