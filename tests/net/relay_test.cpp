// gorvendal-relay as it runs: the built program on 127.0.0.1, driven by WebSocket clients that
// play the games' part. Rooms, seats, the log sent whole to whoever comes in late, the
// refusals, and the relay still serving the others after each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "net/messages.h"
#include "relay_client.h"
#include "relay_process.h"

namespace {

const std::string VERSION = "0.1 test";
constexpr std::uint32_t DIGEST = 0x5eed1234;

net::Hello hello(net::Action action, const std::string& room, net::Seat side = net::Seat::watch,
                 const std::string& token = "") {
    net::Hello hello;
    hello.gameVersion = VERSION;
    hello.assetsDigest = DIGEST;
    hello.action = action;
    hello.room = room;
    hello.side = side;
    hello.token = token;
    return hello;
}

std::string describe(const net::Message& message) {
    switch (message.type) {
        case net::Type::welcome:
            return std::string("WELCOME ") + net::seatName(message.welcome.seat);
        case net::Type::refused:
            return std::string("REFUSED ") + net::refusalName(message.refused.reason) + ": " +
                   message.refused.detail;
        case net::Type::relayedFrame:
            return std::string("FRAME ") + std::to_string(message.frame.number) + " from " +
                   net::seatName(message.from);
        case net::Type::relayedNote:
            return std::string("NOTE ") + message.text;
        case net::Type::peer:
            return std::string("PEER ") + net::seatName(message.peer.seat) +
                   (message.peer.connected ? " connected" : " gone");
        default:
            return "type " + std::to_string(static_cast<int>(message.type));
    }
}

// The client's next message is exactly `expected`.
::testing::AssertionResult next(RelayClient& client, const net::Message& expected,
                                double seconds = 5) {
    net::Message got;
    if (!client.receive(got, seconds)) {
        return ::testing::AssertionFailure()
               << "waiting for " << describe(expected) << ": " << client.error();
    }
    if (net::encode(got) != net::encode(expected)) {
        return ::testing::AssertionFailure()
               << "expected " << describe(expected) << ", got " << describe(got);
    }
    return ::testing::AssertionSuccess();
}

// Connects and says HELLO: the WELCOME, into `welcome`, then the PEER of each player seat.
::testing::AssertionResult enter(RelayClient& client, int port, const net::Hello& hello,
                                 net::Welcome& welcome) {
    net::Message got;
    if (!client.connect(port) || !client.send(net::helloMessage(hello)) || !client.receive(got)) {
        return ::testing::AssertionFailure() << "no answer to HELLO: " << client.error();
    }
    if (got.type != net::Type::welcome) {
        return ::testing::AssertionFailure() << "HELLO answered with " << describe(got);
    }
    welcome = got.welcome;
    for (int side = 0; side < 2; ++side) {
        if (!client.receive(got) || got.type != net::Type::peer ||
            got.peer.seat != static_cast<net::Seat>(side)) {
            return ::testing::AssertionFailure() << "no PEER after WELCOME: " << client.error();
        }
    }
    return ::testing::AssertionSuccess();
}

// The client is refused for `reason` (its detail into `detail`), and the connection closed.
::testing::AssertionResult refused(RelayClient& client, net::Refusal reason,
                                   std::string* detail = nullptr) {
    net::Message got;
    if (!client.receive(got)) {
        return ::testing::AssertionFailure()
               << "waiting for REFUSED " << net::refusalName(reason) << ": " << client.error();
    }
    if (got.type != net::Type::refused || got.refused.reason != reason) {
        return ::testing::AssertionFailure()
               << "expected REFUSED " << net::refusalName(reason) << ", got " << describe(got);
    }
    if (detail != nullptr) {
        *detail = got.refused.detail;
    }
    if (!client.waitForClose() || client.error().rfind("closed:", 0) != 0) {
        return ::testing::AssertionFailure() << "not closed after REFUSED: " << client.error();
    }
    return ::testing::AssertionSuccess();
}

// The log from its start: FRAME 1, 2... from the seats given in order.
::testing::AssertionResult catchUp(RelayClient& client, const std::vector<net::Message>& frames) {
    for (const net::Message& frame : frames) {
        auto result = next(client, frame);
        if (!result) {
            return result;
        }
    }
    return ::testing::AssertionSuccess();
}

// A host and a guest in a room, both past their WELCOME.
struct Match {
    RelayClient host;
    RelayClient guest;
    net::Welcome hostWelcome;
    net::Welcome guestWelcome;
};

::testing::AssertionResult startMatch(int port, Match& match, const std::string& code = "") {
    auto result = enter(match.host, port, hello(net::Action::create, code, net::Seat::white),
                        match.hostWelcome);
    if (!result) {
        return result;
    }
    result = enter(match.guest, port, hello(net::Action::join, match.hostWelcome.room),
                   match.guestWelcome);
    if (!result) {
        return result;
    }
    return next(match.host, net::peerMessage(net::Seat::black, true));
}

TEST(Relay, PlayersSpectatorsAndRejoinsGetTheWholeStream) {
    RelayProcess relay({});
    ASSERT_NE(relay.port(), 0);
    RelayClient host;
    net::Welcome welcome;
    ASSERT_TRUE(
        enter(host, relay.port(), hello(net::Action::create, "", net::Seat::white), welcome));
    EXPECT_EQ(welcome.seat, net::Seat::white);
    EXPECT_TRUE(net::isToken(welcome.token));
    EXPECT_EQ(welcome.room.size(), 10u);
    EXPECT_EQ(welcome.frames, 0u);
    const std::string room = welcome.room;
    const std::string hostToken = welcome.token;
    // The stream as the relay sends it, growing with the test.
    std::vector<net::Message> log;

    // The host plays the first frames alone (the menu is the host's), a spectator watching live.
    RelayClient early;
    ASSERT_TRUE(enter(early, relay.port(), hello(net::Action::watch, room), welcome));
    EXPECT_EQ(welcome.seat, net::Seat::watch);
    EXPECT_EQ(welcome.token, "");
    ASSERT_TRUE(host.send(net::frameMessage(1, "move 3 4\n")));
    ASSERT_TRUE(host.send(net::frameMessage(2, "")));
    log.push_back(net::relayedFrameMessage(net::Seat::white, 1, "move 3 4\n"));
    log.push_back(net::relayedFrameMessage(net::Seat::white, 2, ""));
    ASSERT_TRUE(catchUp(early, log));

    // The guest types the code in lower case, and catches up from frame 1.
    RelayClient guest;
    std::string lower = room;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    ASSERT_TRUE(enter(guest, relay.port(), hello(net::Action::join, lower), welcome));
    EXPECT_EQ(welcome.seat, net::Seat::black);
    EXPECT_EQ(welcome.room, room);
    EXPECT_EQ(welcome.hostSide, net::Seat::white);
    EXPECT_EQ(welcome.gameVersion, VERSION);
    EXPECT_EQ(welcome.frames, 2u);
    const std::string guestToken = welcome.token;
    EXPECT_TRUE(catchUp(guest, log));
    EXPECT_TRUE(next(host, net::peerMessage(net::Seat::black, true)));

    // Live: each gets the other's frames and notes, never its own frames back.
    ASSERT_TRUE(guest.send(net::frameMessage(3, "press\n")));
    log.push_back(net::relayedFrameMessage(net::Seat::black, 3, "press\n"));
    EXPECT_TRUE(next(host, log.back()));
    ASSERT_TRUE(host.send(net::frameMessage(4, "release\n")));
    ASSERT_TRUE(host.send(net::noteMessage("check 4")));
    log.push_back(net::relayedFrameMessage(net::Seat::white, 4, "release\n"));
    EXPECT_TRUE(next(guest, log.back()));
    EXPECT_TRUE(next(guest, net::relayedNoteMessage(net::Seat::white, "check 4")));
    ASSERT_TRUE(guest.send(net::noteMessage("check 4 too")));
    EXPECT_TRUE(next(host, net::relayedNoteMessage(net::Seat::black, "check 4 too")));

    // A spectator in the middle gets all of it, from the start.
    RelayClient spectator;
    ASSERT_TRUE(enter(spectator, relay.port(), hello(net::Action::watch, room), welcome));
    EXPECT_EQ(welcome.frames, 4u);
    EXPECT_TRUE(catchUp(spectator, log));

    // The guest's connection drops: the others are told; it comes back with its token and gets
    // the stream again, its own frames among it.
    guest.close();
    EXPECT_TRUE(next(host, net::peerMessage(net::Seat::black, false)));
    EXPECT_TRUE(next(spectator, net::peerMessage(net::Seat::black, false)));
    ASSERT_TRUE(host.send(net::frameMessage(5, "")));
    log.push_back(net::relayedFrameMessage(net::Seat::white, 5, ""));
    EXPECT_TRUE(next(spectator, log.back()));
    RelayClient back;
    ASSERT_TRUE(enter(back, relay.port(),
                      hello(net::Action::join, room, net::Seat::watch, guestToken), welcome));
    EXPECT_EQ(welcome.seat, net::Seat::black);
    EXPECT_EQ(welcome.token, guestToken);
    EXPECT_EQ(welcome.frames, 5u);
    EXPECT_TRUE(catchUp(back, log));
    EXPECT_TRUE(next(host, net::peerMessage(net::Seat::black, true)));
    EXPECT_TRUE(next(spectator, net::peerMessage(net::Seat::black, true)));

    // The same token again, while that connection still lives (a restarted program whose old
    // connection has not timed out yet): the newer one has the seat, the older one is told.
    RelayClient again;
    ASSERT_TRUE(enter(again, relay.port(),
                      hello(net::Action::join, room, net::Seat::watch, guestToken), welcome));
    EXPECT_TRUE(catchUp(again, log));
    EXPECT_TRUE(refused(back, net::Refusal::replaced));
    EXPECT_TRUE(next(host, net::peerMessage(net::Seat::black, true)));
    ASSERT_TRUE(again.send(net::frameMessage(6, "move 1 1\n")));
    log.push_back(net::relayedFrameMessage(net::Seat::black, 6, "move 1 1\n"));
    EXPECT_TRUE(next(host, log.back()));

    // The host's program started again with the room's code: its token takes its seat back.
    host.close();
    EXPECT_TRUE(next(again, net::peerMessage(net::Seat::white, false)));
    RelayClient hostBack;
    ASSERT_TRUE(enter(hostBack, relay.port(),
                      hello(net::Action::create, room, net::Seat::white, hostToken), welcome));
    EXPECT_EQ(welcome.seat, net::Seat::white);
    EXPECT_EQ(welcome.frames, 6u);
    EXPECT_TRUE(catchUp(hostBack, log));
    EXPECT_TRUE(next(again, net::peerMessage(net::Seat::white, true)));
    EXPECT_TRUE(relay.running());
}

// Each fault refused in words and its connection closed; the match in the room goes on.
TEST(Relay, RefusesFaultsAndKeepsServingTheOthers) {
    RelayProcess relay({"--max-message", "4096", "--max-spectators", "1"});
    ASSERT_NE(relay.port(), 0);
    const int port = relay.port();
    Match match;
    ASSERT_TRUE(startMatch(port, match, "Table7"));
    EXPECT_EQ(match.hostWelcome.room, "TABLE7");
    const std::string room = match.hostWelcome.room;
    ASSERT_TRUE(match.host.send(net::frameMessage(1, "")));
    ASSERT_TRUE(next(match.guest, net::relayedFrameMessage(net::Seat::white, 1, "")));

    struct Case {
        const char* what;
        net::Hello hello;
        net::Refusal reason;
        const char* detailHolds;
    };
    net::Hello otherVersion = hello(net::Action::join, room);
    otherVersion.gameVersion = "0.2 test";
    net::Hello otherAssets = hello(net::Action::watch, room);
    otherAssets.assetsDigest = DIGEST + 1;
    const Case cases[] = {
        {"unknown room", hello(net::Action::join, "NOSUCHROOM"), net::Refusal::unknownRoom,
         "NOSUCHROOM"},
        {"room exists", hello(net::Action::create, "table7", net::Seat::black),
         net::Refusal::roomExists, room.c_str()},
        {"full", hello(net::Action::join, room), net::Refusal::full, room.c_str()},
        {"wrong token",
         hello(net::Action::join, room, net::Seat::watch, "00000000000000000000000000000000"),
         net::Refusal::wrongToken, room.c_str()},
        {"other version", otherVersion, net::Refusal::otherVersion, "0.1 test"},
        {"other assets", otherAssets, net::Refusal::otherVersion, "5eed1235"},
    };
    for (const Case& c : cases) {
        RelayClient client;
        ASSERT_TRUE(client.connect(port)) << c.what;
        ASSERT_TRUE(client.send(net::helloMessage(c.hello))) << c.what;
        std::string detail;
        EXPECT_TRUE(refused(client, c.reason, &detail)) << c.what;
        EXPECT_NE(detail.find(c.detailHolds), std::string::npos) << c.what << ": " << detail;
    }
    {
        // Both versions named.
        RelayClient client;
        ASSERT_TRUE(client.connect(port));
        ASSERT_TRUE(client.send(net::helloMessage(otherVersion)));
        std::string detail;
        EXPECT_TRUE(refused(client, net::Refusal::otherVersion, &detail));
        EXPECT_NE(detail.find("0.2 test"), std::string::npos) << detail;
    }
    {
        // A later protocol: told by its first bytes, whatever follows.
        RelayClient client;
        ASSERT_TRUE(client.connect(port));
        ASSERT_TRUE(client.sendBytes(std::string("\x01\x02\x00 anything", 12)));
        std::string detail;
        EXPECT_TRUE(refused(client, net::Refusal::otherVersion, &detail));
        EXPECT_NE(detail.find("protocol 1, yours is 2"), std::string::npos) << detail;
    }

    // Faults of the messages themselves, before and after a HELLO.
    {
        RelayClient client;
        ASSERT_TRUE(client.connect(port));
        ASSERT_TRUE(client.send(net::frameMessage(2, "")));
        EXPECT_TRUE(refused(client, net::Refusal::malformed));
    }
    {
        RelayClient client;
        ASSERT_TRUE(client.connect(port));
        ASSERT_TRUE(client.sendBytes("\x01\xff", false));
        EXPECT_TRUE(refused(client, net::Refusal::malformed));
    }
    {
        RelayClient client;
        ASSERT_TRUE(client.connect(port));
        ASSERT_TRUE(client.sendBytes("HELLO", true));
        EXPECT_TRUE(refused(client, net::Refusal::malformed));
    }
    {
        RelayClient client;
        ASSERT_TRUE(client.connect(port));
        ASSERT_TRUE(client.sendBytes(std::string(5000, '\x02')));
        EXPECT_TRUE(refused(client, net::Refusal::tooBig));
    }
    {
        // Far over the limit: the stream stops reading it and closes.
        RelayClient client;
        ASSERT_TRUE(client.connect(port));
        client.sendBytes(std::string(20000, '\x02'));
        EXPECT_TRUE(client.waitForClose()) << client.error();
    }
    net::Welcome welcome;
    {
        RelayClient spectator;
        ASSERT_TRUE(enter(spectator, port, hello(net::Action::watch, room), welcome));
        ASSERT_TRUE(next(spectator, net::relayedFrameMessage(net::Seat::white, 1, "")));
        RelayClient second;
        ASSERT_TRUE(second.connect(port));
        ASSERT_TRUE(second.send(net::helloMessage(hello(net::Action::watch, room))));
        EXPECT_TRUE(refused(second, net::Refusal::tooManySpectators));
        ASSERT_TRUE(spectator.send(net::frameMessage(2, "")));
        EXPECT_TRUE(refused(spectator, net::Refusal::notAPlayer));
    }
    {
        // A player's connection that errs is closed; its seat waits for its token.
        RelayClient intruder;
        ASSERT_TRUE(enter(
            intruder, port,
            hello(net::Action::join, room, net::Seat::watch, match.guestWelcome.token), welcome));
        EXPECT_TRUE(refused(match.guest, net::Refusal::replaced));
        ASSERT_TRUE(next(intruder, net::relayedFrameMessage(net::Seat::white, 1, "")));
        ASSERT_TRUE(intruder.send(net::frameMessage(5, "")));
        std::string detail;
        EXPECT_TRUE(refused(intruder, net::Refusal::outOfOrder, &detail));
        EXPECT_NE(detail.find("expects 2"), std::string::npos) << detail;
    }
    EXPECT_TRUE(next(match.host, net::peerMessage(net::Seat::black, true)));
    EXPECT_TRUE(next(match.host, net::peerMessage(net::Seat::black, false)));

    // The out-of-order frame left no trace: the host goes on at 2, and the guest, back with its
    // token, gets 1 and 2.
    ASSERT_TRUE(match.host.send(net::frameMessage(2, "move 0 1\n")));
    RelayClient guest;
    ASSERT_TRUE(enter(guest, port,
                      hello(net::Action::join, room, net::Seat::watch, match.guestWelcome.token),
                      welcome));
    EXPECT_EQ(welcome.frames, 2u);
    EXPECT_TRUE(next(guest, net::relayedFrameMessage(net::Seat::white, 1, "")));
    EXPECT_TRUE(next(guest, net::relayedFrameMessage(net::Seat::white, 2, "move 0 1\n")));
    ASSERT_TRUE(guest.send(net::frameMessage(3, "")));
    EXPECT_TRUE(next(match.host, net::peerMessage(net::Seat::black, true)));
    EXPECT_TRUE(next(match.host, net::relayedFrameMessage(net::Seat::black, 3, "")));
    EXPECT_TRUE(relay.running());
}

// The relay's own limits: rooms, a room's log, messages a second.
TEST(Relay, RefusesPastItsLimits) {
    RelayProcess relay({"--max-rooms", "1", "--max-log", "2048", "--rate", "20"});
    ASSERT_NE(relay.port(), 0);
    RelayClient host;
    net::Welcome welcome;
    ASSERT_TRUE(
        enter(host, relay.port(), hello(net::Action::create, "", net::Seat::black), welcome));
    const std::string room = welcome.room;
    {
        RelayClient second;
        ASSERT_TRUE(second.connect(relay.port()));
        ASSERT_TRUE(
            second.send(net::helloMessage(hello(net::Action::create, "", net::Seat::white))));
        EXPECT_TRUE(refused(second, net::Refusal::tooManyRooms));
    }
    // Frames of 600 bytes: the fourth would take the log past 2048 bytes.
    const std::string input(600, 'x');
    for (std::uint32_t frame = 1; frame <= 3; ++frame) {
        ASSERT_TRUE(host.send(net::frameMessage(frame, input)));
    }
    ASSERT_TRUE(host.send(net::frameMessage(4, input)));
    EXPECT_TRUE(refused(host, net::Refusal::logFull));
    {
        RelayClient chatty;
        ASSERT_TRUE(enter(chatty, relay.port(), hello(net::Action::watch, room), welcome));
        for (std::uint32_t frame = 1; frame <= 3; ++frame) {
            ASSERT_TRUE(next(chatty, net::relayedFrameMessage(net::Seat::black, frame, input)));
        }
        for (int i = 0; i < 40; ++i) {
            chatty.send(net::noteMessage("hello"));
        }
        EXPECT_TRUE(refused(chatty, net::Refusal::tooFast));
    }
    EXPECT_TRUE(relay.running());
}

// A peer that stops answering (its program hangs, its cable is pulled) is noticed by the pings
// within the idle time; a room left empty goes after its expiry.
TEST(Relay, NoticesDeadPeersAndDropsEmptyRooms) {
    RelayProcess relay({"--idle", "2", "--room-expiry", "1"});
    ASSERT_NE(relay.port(), 0);
    Match match;
    ASSERT_TRUE(startMatch(relay.port(), match));
    // The guest reads nothing from now on, so it answers no ping.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(next(match.host, net::peerMessage(net::Seat::black, false), 8));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    match.host.close();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    RelayClient late;
    ASSERT_TRUE(late.connect(relay.port()));
    ASSERT_TRUE(late.send(net::helloMessage(hello(net::Action::watch, match.hostWelcome.room))));
    EXPECT_TRUE(refused(late, net::Refusal::unknownRoom));
}

// With --web the port also serves the page's files over plain HTTP, and never a file outside
// its folder; without it, a plain request is told the port speaks WebSocket.
TEST(Relay, ServesThePageOnTheSamePort) {
    namespace fs = std::filesystem;
    const fs::path top = fs::temp_directory_path() / ("relay-web-" + std::to_string(getpid()));
    fs::remove_all(top);
    fs::create_directories(top / "site");
    std::ofstream(top / "site/index.html") << "<p>the page</p>";
    std::ofstream(top / "secret.txt") << "secret";
    fs::create_symlink(top / "secret.txt", top / "site/link.txt");
    {
        RelayProcess relay({"--web", (top / "site").string()});
        ASSERT_NE(relay.port(), 0);
        for (const char* target : {"/", "/?salle=K7QX2M", "/index.html"}) {
            const std::string answer = plainHttpGet(relay.port(), target);
            EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << target << ": " << answer;
            EXPECT_NE(answer.find("Content-Type: text/html"), std::string::npos) << target;
            EXPECT_NE(answer.find("\r\n\r\n<p>the page</p>"), std::string::npos) << target;
        }
        for (const char* target :
             {"/../secret.txt", "/link.txt", "/%2e%2e/secret.txt", "/missing.js"}) {
            const std::string answer = plainHttpGet(relay.port(), target);
            EXPECT_EQ(answer.find("secret"), std::string::npos) << target << ": " << answer;
            EXPECT_EQ(answer.rfind("HTTP/1.1 404", 0), 0u) << target << ": " << answer;
        }
        RelayClient host;
        net::Welcome welcome;
        EXPECT_TRUE(
            enter(host, relay.port(), hello(net::Action::create, "", net::Seat::white), welcome));
    }
    {
        RelayProcess relay({});
        ASSERT_NE(relay.port(), 0);
        EXPECT_EQ(plainHttpGet(relay.port(), "/").rfind("HTTP/1.1 426", 0), 0u);
    }
    fs::remove_all(top);
}

}  // namespace
