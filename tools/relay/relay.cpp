/*
 * Runs the relay on one io_context, so every handler runs on one thread and members touch each
 * other's state directly. An acceptor makes a Member for each TCP connection. The Member reads one
 * HTTP request, after a TLS handshake when a certificate is loaded, and either answers it with a
 * page file or upgrades it to a WebSocket. After the upgrade the member must send a HELLO and is
 * admitted to a room by admit(). It then adds its FRAMEs to the room's shared log and puts its
 * NOTEs on the other members' queues, while pump() interleaves its own queue with the log, one
 * write at a time. A sweep each second drops rooms left empty too long.
 */
#include "relay/relay.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "net/messages.h"
#include "relay/rooms.h"
#include "relay/tls_context.h"
#include "relay/web_files.h"

namespace relay {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// Messages waiting for a slow reader beyond this many (NOTEs, PEERs) drop it: the log's frames
// do not count, a reader takes them from the room's log at its own pace.
constexpr std::size_t MAX_QUEUED = 1000;

// Every line the relay says goes to standard error with the program's prefix; standard output
// carries only the listening line.
void say(const std::string& line) {
    std::fprintf(stderr, "gorvendal-relay: %s\n", line.c_str());
}

// A connection's stream: plain, or TLS when the relay has a certificate (then every connection
// is TLS: https:// for the page's files, wss:// for the games).
using PlainSocket = websocket::stream<beast::tcp_stream>;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
using Socket = std::variant<PlainSocket, TlsSocket>;

}  // namespace

// State that all members share: the limits, the loop that runs every handler, the acceptor and the
// rooms. connections is kept by Member's constructor and destructor, so it counts every live
// member, including HTTP-only members and those still in a handshake.
struct Server {
    Limits limits;
    std::string webFolder;
    std::size_t connections = 0;
    asio::io_context io;
    std::unique_ptr<ssl::context> tls;  // with --cert and --key
    tcp::acceptor acceptor{io};
    // Holds accepting off for a moment after an accept error.
    asio::steady_timer acceptPause{io};
    asio::steady_timer sweepTimer{io};
    Rooms rooms;
};

// One WebSocket connection: before its HELLO, then as a player or spectator of a room. What it
// is sent comes from two places, in order: its own queue of WELCOME, PEER, NOTE and REFUSED
// messages, each to go after the log's first `afterLog` entries, and the room's log, which it
// follows with a cursor.
struct Member : std::enable_shared_from_this<Member> {
    // The stream kind is chosen once here: with a TLS context every connection gets a TLS stream,
    // so a plain client on this port fails the handshake.
    Member(tcp::socket socket, Server& server)
        : ws(server.tls ? Socket(std::in_place_type<TlsSocket>, std::move(socket), *server.tls)
                        : Socket(std::in_place_type<PlainSocket>, std::move(socket))),
          server(server),
          helloTimer(server.io) {
        ++server.connections;
    }
    // Runs when the last handler holding a shared_ptr to this member lets go; there is no other
    // owner.
    ~Member() { --server.connections; }

    Socket ws;
    Server& server;
    std::string name;
    asio::steady_timer helloTimer;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;  // the first, which asks for the upgrade

    std::shared_ptr<Room> room;  // kept to the end: a write in progress may point into its log
    // True between enter() and leaveRoom(); while it is, this member's raw pointer sits in
    // room->players or room->spectators, where other members reach it.
    bool inRoom = false;
    net::Seat seat = net::Seat::watch;
    std::size_t cursor = 0;    // the next log entry to send
    std::size_t joinedAt = 0;  // the log's size when it joined: its own later entries are skipped

    struct Outgoing {
        std::string bytes;
        std::size_t afterLog;
    };
    // Filled by send(). pump() takes the front only once cursor has reached its afterLog, so a
    // message waits behind the log entries that existed when it was made.
    std::deque<Outgoing> queue;
    // Keeps the bytes alive for the async write, which only borrows them.
    std::string sending;  // the queued message being written
    bool writing = false;
    bool closing = false;  // refused: nothing more is read, the queue is sent, then the close
    bool closed = false;   // the close has started, or the socket failed
    // policy_error unless handle() switches it to too_big for an oversized message.
    websocket::close_code closeCode = websocket::close_code::policy_error;
    std::string closeText;

    // A token bucket for the message rate. handle() refills it at messagesPerSecond per second, up
    // to messagesPerSecond, and spends one per message.
    double allowance = 0;
    Clock::time_point lastRefill = Clock::now();

    // Does `act` with the WebSocket stream, whichever it is.
    template <class Act>
    decltype(auto) with(Act&& act) {
        // The lambda is instantiated for both stream types, so it must compile for each.
        return std::visit(std::forward<Act>(act), ws);
    }
    // The TCP layer under either stream, used for deadlines, the peer's address and closing the
    // socket.
    beast::tcp_stream& transport() {
        return with(
            [](auto& stream) -> beast::tcp_stream& { return beast::get_lowest_layer(stream); });
    }

    void start();
    void onTlsHandshake(beast::error_code error);
    void readRequest();
    void onRequest(beast::error_code error);
    void serveFile();
    void endHttp();
    void onAccept(beast::error_code error);
    void read();
    void onRead(beast::error_code error);
    void handle(std::string_view bytes);
    void handleHello(std::string_view bytes);
    void handleFrame(const net::Message& message, std::string_view bytes);
    void handleNote(const net::Message& message);
    void enter(const net::Hello& hello, const Admission& admission);
    void leaveRoom();
    void fail(net::Refusal reason, const std::string& detail);
    void send(const net::Message& message, std::size_t afterLog);
    void toOthers(const net::Message& message);
    void pump();
    void onWrite(beast::error_code error);
};

// The peer's address, read once, names the member in every line said about it; a failed lookup
// leaves a default endpoint.
void Member::start() {
    beast::error_code ignored;
    const tcp::endpoint remote = transport().socket().remote_endpoint(ignored);
    name = remote.address().to_string() + ":" + std::to_string(remote.port());
    // The TLS handshake and the HTTP request that follows share these 10 seconds.
    transport().expires_after(std::chrono::seconds(10));
    // Every handler captures shared_from_this(), which keeps the member alive until the last
    // pending operation ends.
    if (TlsSocket* tls = std::get_if<TlsSocket>(&ws)) {
        tls->next_layer().async_handshake(
            ssl::stream_base::server,
            [self = shared_from_this()](beast::error_code error) { self->onTlsHandshake(error); });
        return;
    }
    readRequest();
}

void Member::onTlsHandshake(beast::error_code error) {
    if (error) {
        // A connection that said nothing is not worth a line; anything else that is not TLS
        // (plain HTTP or ws:// on this port, for one) is refused by closing, and said.
        if (error != asio::error::eof && error != ssl::error::stream_truncated &&
            error != beast::error::timeout && error != asio::error::connection_reset) {
            say(name + ": refused: no TLS handshake: " + error.message());
        }
        return;  // the socket closes with the last handler that holds the member
    }
    readRequest();
}

// The HTTP request first: a WebSocket upgrade, or with --web a file of the page.
void Member::readRequest() {
    // Reads through next_layer() because the WebSocket stream has not accepted yet; the parsed
    // request is handed to async_accept afterwards.
    with([this](auto& stream) {
        http::async_read(stream.next_layer(), buffer, request,
                         [self = shared_from_this()](beast::error_code error, std::size_t) {
                             self->onRequest(error);
                         });
    });
}

void Member::onRequest(beast::error_code error) {
    if (error) {
        return;  // a connection that said nothing, or not HTTP: not worth a line
    }
    // From here the WebSocket stream's own timeouts guard the connection, so the TCP layer's
    // deadline is turned off; serveFile() sets a new one for its write.
    transport().expires_never();
    if (!websocket::is_upgrade(request)) {
        serveFile();
        return;
    }
    // With keep_alive_pings, a silent peer is pinged at half of idleSeconds and dropped only when
    // nothing at all arrives within idleSeconds.
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = std::chrono::seconds(10);
    timeout.idle_timeout = std::chrono::seconds(server.limits.idleSeconds);
    timeout.keep_alive_pings = true;
    // The bucket starts full, so a fresh connection may send messagesPerSecond messages at once.
    allowance = server.limits.messagesPerSecond;
    with([&](auto& stream) {
        stream.set_option(timeout);
        // Messages a little over the limit are read whole and refused in words; far over it,
        // the stream stops reading and closes with "message too big".
        stream.read_message_max(server.limits.maxMessage * 2 + 1024);
        // Binary frames only; onRead() refuses any text message.
        stream.binary(true);
        stream.async_accept(request, [self = shared_from_this()](beast::error_code acceptError) {
            self->onAccept(acceptError);
        });
    });
}

// Answers a plain HTTP request, then closes: the file it names under --web, or a refusal.
void Member::serveFile() {
    // Held by a shared_ptr that the write handler captures, because async_write only borrows the
    // response until it completes.
    auto response = std::make_shared<http::response<http::string_body>>();
    response->version(request.version());
    response->set(http::field::server, "gorvendal-relay");
    response->keep_alive(false);
    std::string path;
    std::string type;
    const bool reading =
        request.method() == http::verb::get || request.method() == http::verb::head;
    // Without --web every plain request gets 426 Upgrade Required, naming websocket.
    if (server.webFolder.empty()) {
        response->result(http::status::upgrade_required);
        response->set(http::field::upgrade, "websocket");
        response->set(http::field::content_type, "text/plain");
        response->body() = "gorvendal-relay: a WebSocket port\n";
    } else if (!reading) {
        response->result(http::status::method_not_allowed);
        response->set(http::field::allow, "GET, HEAD");
    } else if (!webFile(server.webFolder,
                        std::string_view(request.target().data(), request.target().size()), path,
                        type)) {
        response->result(http::status::not_found);
        response->set(http::field::content_type, "text/plain");
        response->body() = "not found\n";
    } else {
        // A file that cannot be opened leaves the stream failed, and the answer is 500 with an
        // empty body.
        std::ifstream in(path, std::ios::binary);
        response->body().assign(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
        response->result(in ? http::status::ok : http::status::internal_server_error);
        response->set(http::field::content_type, type);
    }
    // Sets Content-Length from the body; this is done before a HEAD's body is emptied below.
    response->prepare_payload();
    if (request.method() == http::verb::head) {
        response->body().clear();  // the length stays the file's
    }
    // The answer has 30 seconds to be written. A write error or timeout skips endHttp(), and the
    // member goes with its last handler.
    transport().expires_after(std::chrono::seconds(30));
    with([&](auto& stream) {
        http::async_write(
            stream.next_layer(), *response,
            [self = shared_from_this(), response](beast::error_code error, std::size_t) {
                if (!error) {
                    self->endHttp();
                }
            });
    });
}

// After the one answer: TLS's close_notify (its answer awaited a few seconds), or the plain
// socket's end of sending. The socket closes with the member.
void Member::endHttp() {
    if (TlsSocket* tls = std::get_if<TlsSocket>(&ws)) {
        transport().expires_after(std::chrono::seconds(5));
        // The handler only holds the member until the shutdown ends or its 5 seconds run out; its
        // error is ignored because nothing follows.
        tls->next_layer().async_shutdown([self = shared_from_this()](beast::error_code) {});
        return;
    }
    beast::error_code ignored;
    transport().socket().shutdown(tcp::socket::shutdown_send, ignored);
}

void Member::onAccept(beast::error_code error) {
    if (error) {
        say(name + ": no WebSocket handshake: " + error.message());
        return;
    }
    // Throws away what is left from the HTTP reading, so buffer starts empty for the first
    // WebSocket message.
    buffer.consume(buffer.size());
    // The count includes this member: with maxConnections at 4000, the 4001st live connection is
    // refused. The check comes after the upgrade so the client can be told why, and HTTP
    // connections count too.
    if (server.connections > server.limits.maxConnections) {
        fail(net::Refusal::busy, "this relay holds as many connections as it may");
    } else {
        // HELLO must arrive within helloSeconds. enter() cancels the timer, and the checks of
        // inRoom and closing cover a wait that completed just before the cancel.
        helloTimer.expires_after(std::chrono::seconds(server.limits.helloSeconds));
        helloTimer.async_wait([self = shared_from_this()](beast::error_code timerError) {
            if (!timerError && !self->inRoom && !self->closing) {
                self->fail(net::Refusal::malformed, "no HELLO in time");
            }
        });
    }
    read();
}

void Member::read() {
    with([this](auto& stream) {
        stream.async_read(buffer,
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->onRead(error);
                          });
    });
}

void Member::onRead(beast::error_code error) {
    if (error) {
        // Beast has already stopped the oversized message; the limit is reported with the same
        // formula given to read_message_max.
        if (error == websocket::error::message_too_big) {
            say(name + ": closed: a message over " +
                std::to_string(server.limits.maxMessage * 2 + 1024) + " bytes");
        } else if (!closing) {
            say(name + ": gone: " + error.message());
        }
        // Any read error ends the member: closed stops pump() from writing or closing, and leaving
        // the room tells the others. No new read starts, so the member is freed once its pending
        // handlers finish.
        closed = true;
        helloTimer.cancel();
        leaveRoom();
        return;
    }
    if (!closing) {
        const auto data = buffer.cdata();
        const std::string_view bytes(static_cast<const char*>(data.data()), data.size());
        // The protocol is binary only; a text message is refused even if its bytes would decode.
        if (with([](auto& stream) { return stream.got_text(); })) {
            fail(net::Refusal::malformed, "a text message");
        } else {
            handle(bytes);
        }
    }
    // The buffer holds exactly one message at a time, so it is emptied after each.
    buffer.consume(buffer.size());
    // Reading goes on while closing: the peer's answer to the close comes that way.
    read();
}

// Checks run in this order: size, then rate, then the message itself, so an oversized message
// costs no allowance.
void Member::handle(std::string_view bytes) {
    const Limits& limits = server.limits;
    if (bytes.size() > limits.maxMessage) {
        closeCode = websocket::close_code::too_big;
        fail(net::Refusal::tooBig, "a message of " + std::to_string(bytes.size()) +
                                       " bytes; this relay takes " +
                                       std::to_string(limits.maxMessage) + " at most");
        return;
    }
    const Clock::time_point now = Clock::now();
    const double rate = limits.messagesPerSecond;
    // Example at 240 a second: a member with 0.3 left that was silent for 10 ms gains 2.4 and
    // reaches 2.7; this message leaves 1.7. The cap keeps any burst at 240 or fewer.
    allowance =
        std::min(rate, allowance + rate * std::chrono::duration<double>(now - lastRefill).count());
    lastRefill = now;
    if (allowance < 1) {
        fail(net::Refusal::tooFast,
             "more than " + std::to_string(limits.messagesPerSecond) + " messages a second");
        return;
    }
    allowance -= 1;
    // Until it is in a room, a member's messages are all taken as its HELLO.
    if (!inRoom) {
        handleHello(bytes);
        return;
    }
    net::Message message;
    std::string problem;
    if (!net::decodeFromGame(bytes, message, problem)) {
        fail(net::Refusal::malformed, problem);
    } else if (message.type == net::Type::frame) {
        handleFrame(message, bytes);
    } else if (message.type == net::Type::note) {
        handleNote(message);
    } else {
        fail(net::Refusal::malformed, "a second HELLO");
    }
}

void Member::handleHello(std::string_view bytes) {
    std::uint16_t protocol = 0;
    // The version is checked before the full decode so that a client of another protocol, whose
    // HELLO may not decode here, hears otherVersion rather than malformed. A HELLO whose version
    // cannot be read goes on to the decode.
    if (net::helloProtocol(bytes, protocol) && protocol != net::PROTOCOL_VERSION) {
        fail(net::Refusal::otherVersion, "this relay speaks protocol " +
                                             std::to_string(net::PROTOCOL_VERSION) + ", yours is " +
                                             std::to_string(protocol));
        return;
    }
    net::Message message;
    std::string problem;
    if (!net::decodeFromGame(bytes, message, problem)) {
        fail(net::Refusal::malformed, "HELLO: " + problem);
        return;
    }
    if (message.type != net::Type::hello) {
        fail(net::Refusal::malformed, "HELLO expected first");
        return;
    }
    // admit() decides, and may create a room or hand out a token on the way; enter() is what puts
    // the member in.
    const Admission admission = admit(server.rooms, message.hello, server.limits);
    if (!admission.admitted) {
        fail(admission.reason, admission.detail);
        return;
    }
    enter(message.hello, admission);
}

void Member::enter(const net::Hello& hello, const Admission& admission) {
    // Cancelled first so the HELLO timer cannot refuse a member that is already in.
    helloTimer.cancel();
    room = admission.room;
    seat = admission.seat;
    inRoom = true;
    // A player's HELLO with a token can only get here by matching a seat's token, so it is a
    // return to that seat.
    const char* how = admission.newRoom          ? "created the room"
                      : seat == net::Seat::watch ? "watches"
                      : !hello.token.empty()     ? "took its seat back"
                                                 : "joined";
    name += " room " + room->code + " " + net::seatName(seat);
    say(name + ": " + how);
    if (seat == net::Seat::watch) {
        room->spectators.push_back(this);
    } else {
        // A seat holds one member, so a newer connection with the seat's token pushes the older
        // one out. holder is overwritten before old->fail(), so the old member's leaveRoom() finds
        // the seat is no longer its own and does not announce it empty.
        Member*& holder = room->players[static_cast<int>(seat)];
        Member* old = holder;
        holder = this;
        if (old != nullptr) {
            old->fail(net::Refusal::replaced, "the seat was taken back by a newer connection");
        }
    }
    // Frames already in the log are sent from the start, this seat's own included. Only entries
    // from index joinedAt on are skipped when they are its own.
    joinedAt = room->log.entries.size();
    cursor = 0;
    net::Welcome welcome;
    welcome.seat = seat;
    if (seat != net::Seat::watch) {
        welcome.token = room->tokens[static_cast<int>(seat)];
    }
    welcome.room = room->code;
    welcome.hostSide = room->hostSide;
    welcome.gameVersion = room->gameVersion;
    // Tells the client how many logged entries come before live play.
    welcome.frames = static_cast<std::uint32_t>(room->log.entries.size());
    // afterLog 0: WELCOME and the two PEERs go out before any log entry.
    send(net::welcomeMessage(welcome), 0);
    for (int side = 0; side < 2; ++side) {
        send(net::peerMessage(static_cast<net::Seat>(side), room->players[side] != nullptr), 0);
    }
    if (seat != net::Seat::watch) {
        // Only players are announced; spectators come and go without a message.
        toOthers(net::peerMessage(seat, true));
    }
    pump();
}

// inRoom guards this, so the work runs once per entry even when both onRead() and fail() reach
// here.
void Member::leaveRoom() {
    if (!inRoom) {
        return;
    }
    inRoom = false;
    if (seat == net::Seat::watch) {
        std::erase(room->spectators, this);
    } else if (room->players[static_cast<int>(seat)] == this) {
        room->players[static_cast<int>(seat)] = nullptr;
        toOthers(net::peerMessage(seat, false));
    }
    // The last member out starts the expiry clock that the sweep reads.
    if (memberCount(*room) == 0) {
        room->emptySince = Clock::now();
    }
}

// Refuses at most once. Pending messages are dropped and REFUSED is queued alone. With closing
// set, pump() sends it whatever the log's state, then starts the close with closeCode and the
// refusal's name as the reason.
void Member::fail(net::Refusal reason, const std::string& detail) {
    if (closing || closed) {
        return;
    }
    say(name + ": refused: " + net::refusalName(reason) + ": " + detail);
    closing = true;
    closeText = net::refusalName(reason);
    helloTimer.cancel();
    leaveRoom();
    queue.clear();
    send(net::refusedMessage(reason, detail), 0);
    pump();
}

void Member::send(const net::Message& message, std::size_t afterLog) {
    queue.push_back({net::encode(message), afterLog});
}

// Each message is tied to the log's current size, so a recipient that is behind gets it after the
// frames that came before it. With 50 entries logged and a spectator at cursor 40, a NOTE follows
// entries 40 to 49.
void Member::toOthers(const net::Message& message) {
    const std::size_t logged = room->log.entries.size();
    auto post = [&](Member* other) {
        if (other == nullptr || other == this || other->closing) {
            return;
        }
        // MAX_QUEUED bounds only this queue; log entries never pass through it.
        if (other->queue.size() >= MAX_QUEUED) {
            other->fail(net::Refusal::busy, "falling behind: too many messages waiting for it");
            return;
        }
        other->send(message, logged);
        other->pump();
    };
    post(room->players[0]);
    post(room->players[1]);
    // A spectator that fails leaves the list: go over a copy.
    const std::vector<Member*> spectators = room->spectators;
    for (Member* spectator : spectators) {
        post(spectator);
    }
}

void Member::handleFrame(const net::Message& message, std::string_view bytes) {
    if (seat == net::Seat::watch) {
        fail(net::Refusal::notAPlayer, "a spectator sent a FRAME");
        return;
    }
    // The relayed FRAME is the game's with the sender's seat after the type: its input is copied,
    // never read.
    std::string relayed;
    // Example: a 10-byte FRAME becomes an 11-byte log entry, made of the relayedFrame type, the
    // sender's seat, and the 9 bytes after the game's own type byte.
    relayed.reserve(bytes.size() + 1);
    relayed.push_back(static_cast<char>(net::Type::relayedFrame));
    relayed.push_back(static_cast<char>(seat));
    relayed.append(bytes.substr(1));
    net::Refusal reason{};
    std::string detail;
    // Checked with the relayed size, which is what the log will hold.
    if (!acceptFrame(*room, message.frame.number, relayed.size(), server.limits, reason, detail)) {
        fail(reason, detail);
        return;
    }
    recordFrame(*room, message.frame.number, relayed);
    // Others are woken, not sent to: each pump() takes the new entry from the log at its own pace,
    // and the sender skips it because of joinedAt.
    auto wake = [this](Member* other) {
        if (other != nullptr && other != this) {
            other->pump();
        }
    };
    wake(room->players[0]);
    wake(room->players[1]);
    for (Member* spectator : room->spectators) {
        wake(spectator);
    }
}

// A spectator's NOTE is relayed too, under its watch seat.
void Member::handleNote(const net::Message& message) {
    toOthers(net::relayedNoteMessage(seat, message.text));
}

// Starts at most one write and returns; onWrite() calls it again. Each pass takes, in order: the
// queue's front when it is due (any front while closing), then the close once a refusal's queue is
// empty, then the next log entry.
void Member::pump() {
    while (!writing && !closed) {
        if (!queue.empty() && (closing || queue.front().afterLog <= cursor)) {
            sending = std::move(queue.front().bytes);
            queue.pop_front();
            writing = true;
            with([this](auto& stream) {
                stream.async_write(
                    asio::buffer(sending),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                        self->onWrite(error);
                    });
            });
            return;
        }
        if (closing) {
            closed = true;
            with([this](auto& stream) {
                stream.async_close(websocket::close_reason(closeCode, closeText),
                                   [self = shared_from_this()](beast::error_code) {});
            });
            return;
        }
        // Up to date with the log: nothing happens until another member's handleFrame() calls
        // pump() again.
        if (!inRoom || cursor >= room->log.entries.size()) {
            return;
        }
        const std::size_t index = cursor++;
        // The view points into the log's chunks, which keep their place as the log grows.
        const std::string_view entry = logEntry(room->log, index);
        // entry[1] is the seat byte that handleFrame() put after the type.
        if (index >= joinedAt && static_cast<net::Seat>(entry[1]) == seat) {
            continue;  // its own live frame
        }
        writing = true;
        with([&](auto& stream) {
            stream.async_write(asio::buffer(entry.data(), entry.size()),
                               [self = shared_from_this()](beast::error_code error, std::size_t) {
                                   self->onWrite(error);
                               });
        });
    }
}

// A failed write ends the connection at once; closing the socket also ends the pending read, and
// onRead() then takes the member out of its room.
void Member::onWrite(beast::error_code error) {
    writing = false;
    if (error) {
        if (!closed) {
            say(name + ": gone while writing: " + error.message());
        }
        closed = true;
        beast::error_code ignored;
        transport().socket().close(ignored);
        return;
    }
    pump();
}

namespace {

void accept(Server& server);

// A cancelled wait does not accept again, so accepting stops there.
void acceptLater(Server& server) {
    server.acceptPause.expires_after(std::chrono::milliseconds(200));
    server.acceptPause.async_wait([&server](beast::error_code error) {
        if (!error) {
            accept(server);
        }
    });
}

void accept(Server& server) {
    server.acceptor.async_accept([&server](beast::error_code error, tcp::socket socket) {
        // operation_aborted comes when the acceptor is closed; accepting ends there.
        if (error == asio::error::operation_aborted) {
            return;
        }
        if (error) {
            // Out of files, for one: try again a little later rather than spin.
            say("cannot accept a connection: " + error.message());
            acceptLater(server);
            return;
        }
        // The new member lives through the handlers that start() schedules. The next accept is
        // posted at once, not after this member's handshake.
        std::make_shared<Member>(std::move(socket), server)->start();
        accept(server);
    });
}

// Drops the rooms that have been empty for longer than the limit, once a second.
void sweep(Server& server) {
    server.sweepTimer.expires_after(std::chrono::seconds(1));
    server.sweepTimer.async_wait([&server](beast::error_code error) {
        if (error) {
            return;
        }
        const Clock::time_point now = Clock::now();
        const auto expiry = std::chrono::seconds(server.limits.roomExpirySeconds);
        std::erase_if(server.rooms.byCode, [&](const auto& entry) {
            const Room& room = *entry.second;
            // emptySince is set when a room is created and when its last member leaves. With 600
            // seconds, a room empty for 599 seconds survives this pass and is dropped on a later
            // one.
            if (memberCount(room) != 0 || now - room.emptySince < expiry) {
                return false;
            }
            say("room " + room.code + " expired");
            return true;
        });
        // Rescheduled only after a wait that succeeded, so a cancelled timer ends the sweeping.
        sweep(server);
    });
}

}  // namespace

namespace {

// Binds and listens, then starts accepting and sweeping. False with the reason said on stderr.
bool listen(Server& server, const Options& options) {
    server.limits = options.limits;
    server.webFolder = options.webFolder;
    // TLS is used only when a certificate is given; parseOptions() makes sure a key comes with it.
    if (!options.certFile.empty()) {
        server.tls = std::make_unique<ssl::context>(ssl::context::tls_server);
        std::string problem;
        if (!loadServerTls(*server.tls, options.certFile, options.keyFile, problem)) {
            say(problem);
            return false;
        }
        say("TLS with " + options.certFile + ": https:// and wss:// only");
    }
    beast::error_code error;
    const asio::ip::address address = asio::ip::make_address(options.address, error);
    if (error) {
        say("not an address: " + options.address);
        return false;
    }
    // With port 0 the system chooses a port, which callers read from local_endpoint().
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
    server.acceptor.open(endpoint.protocol(), error);
    if (!error) {
        // reuse_address lets a restarted relay bind the port again while old connections are still
        // closing.
        server.acceptor.set_option(asio::socket_base::reuse_address(true), error);
    }
    if (!error) {
        server.acceptor.bind(endpoint, error);
    }
    if (!error) {
        server.acceptor.listen(asio::socket_base::max_listen_connections, error);
    }
    if (error) {
        say("cannot listen on " + options.address + " port " + std::to_string(options.port) + ": " +
            error.message());
        return false;
    }
    accept(server);
    sweep(server);
    return true;
}

}  // namespace

int runRelay(const Options& options) {
    Server server;
    if (!listen(server, options)) {
        return 1;
    }
    // A signal stops the loop outright: open connections get no close message, and run() returns.
    asio::signal_set signals{server.io, SIGINT, SIGTERM};
    signals.async_wait([&server](beast::error_code, int) {
        say("stopping");
        server.io.stop();
    });
    // Flushed at once so that a program reading standard output learns the port, which matters
    // with port 0.
    std::printf("listening %u\n", static_cast<unsigned>(server.acceptor.local_endpoint().port()));
    std::fflush(stdout);
    server.io.run();
    return 0;
}

struct RelayThread::Impl {
    Server server;
    std::thread thread;
    int port = 0;
};

RelayThread::RelayThread() = default;

// Stops the loop from this thread and waits for it to return; Impl and its Server go afterwards,
// once no handler runs.
RelayThread::~RelayThread() {
    if (impl_ && impl_->thread.joinable()) {
        impl_->server.io.stop();
        impl_->thread.join();
    }
}

bool RelayThread::start(const Options& options) {
    // A new Impl on each start. A failed listen leaves impl_ empty, so port() reports 0.
    impl_ = std::make_unique<Impl>();
    if (!listen(impl_->server, options)) {
        impl_.reset();
        return false;
    }
    // Stored before the thread starts, so port() never reads the server while the loop runs.
    impl_->port = impl_->server.acceptor.local_endpoint().port();
    impl_->thread = std::thread([this] { impl_->server.io.run(); });
    return true;
}

int RelayThread::port() const {
    return impl_ ? impl_->port : 0;
}

}  // namespace relay
