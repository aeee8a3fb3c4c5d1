/*
 * Runs the relay connection on a private io_context that only advances inside calls: connect, poll
 * and close each pump handlers for a bounded time. Impl holds the WebSocket, plain or TLS, in a
 * variant and works on the header's State through references, so take, open and problem see what
 * the handlers wrote. Reads chain into the inbox, and writes drain the outbox one message at a
 * time in order. An error or a malformed message closes the socket and records its reason once.
 */
#include "net/link/relay_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <optional>
#include <variant>

#if GORVENDAL_TLS
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>
#endif

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

using PlainSocket = websocket::stream<beast::tcp_stream>;
#if GORVENDAL_TLS
namespace ssl = asio::ssl;
using TlsSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
using Socket = std::variant<PlainSocket, TlsSocket>;
#else
using Socket = std::variant<PlainSocket>;
#endif

// Turns fractional seconds, such as 1.5, into the steady clock's own ticks, so the result can be
// added to now().
std::chrono::steady_clock::duration seconds(double count) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(count));
}

struct Address {
    bool tls = false;
    std::string host;
    std::string port;
    std::string path = "/";
};

// Splits `HOST:PORT`, `ws://HOST[:PORT][/PATH]` or `wss://HOST[:PORT][/PATH]` (the port 80 or
// 443 when the scheme is given without one). False when it is none of them.
bool splitAddress(std::string text, Address& address, std::string& problem) {
    std::string defaultPort;
    if (text.rfind("wss://", 0) == 0) {
        address.tls = true;
        defaultPort = "443";
        text = text.substr(6);
    } else if (text.rfind("ws://", 0) == 0) {
        defaultPort = "80";
        text = text.substr(5);
    }
    // The first slash after the scheme starts the path: h:9/a/b gives the path /a/b and leaves
    // h:9.
    const std::size_t slash = text.find('/');
    if (slash != std::string::npos) {
        address.path = text.substr(slash);
        text = text.substr(0, slash);
    }
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos && !defaultPort.empty() && !text.empty()) {
        address.host = text;
        address.port = defaultPort;
        return true;
    }
    // A colon at either end leaves an empty host or port, as in :9 or h:, and is refused, like a
    // bare host without a scheme.
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        problem = "the relay's address must be HOST:PORT, ws://HOST[:PORT] or wss://HOST[:PORT]";
        return false;
    }
    address.host = text.substr(0, colon);
    address.port = text.substr(colon + 1);
    return true;
}

#if GORVENDAL_TLS
// The certificates a wss:// relay may show: those the system trusts, and those of the file that
// GORVENDAL_RELAY_CA names (a self-signed relay's own certificate, for one).
bool prepareTls(ssl::context& context, std::string& problem) {
    boost::system::error_code error;
    // SSL 2, SSL 3, TLS 1.0 and TLS 1.1 are all refused, leaving TLS 1.2 and later.
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                            ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                            ssl::context::no_tlsv1_1,
                        error);
    context.set_default_verify_paths(error);
    if (error) {
        problem = "cannot read the system's certificates: " + error.message();
        return false;
    }
    // An unset or empty variable adds nothing; a file that does not load fails the whole setup.
    const char* extra = std::getenv("GORVENDAL_RELAY_CA");
    if (extra != nullptr && *extra != '\0') {
        context.load_verify_file(extra, error);
        if (error) {
            problem = std::string("GORVENDAL_RELAY_CA=") + extra +
                      ": not a file of PEM certificates: " + error.message();
            return false;
        }
    }
    context.set_verify_mode(ssl::verify_peer);
    return true;
}

// The relay's certificate must name HOST (a name, or an address written as one), and the name
// goes in the handshake (SNI) for a relay behind a server of several names.
bool expectHost(SSL* native, const std::string& host) {
    // When make_address succeeds, host is a literal IP: the certificate must then carry that
    // address, and no SNI name is sent, since SNI carries names only.
    boost::system::error_code notAnAddress;
    asio::ip::make_address(host, notAnAddress);
    if (!notAnAddress) {
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(native), host.c_str()) == 1;
    }
    return SSL_set_tlsext_host_name(native, host.c_str()) == 1 &&
           SSL_set1_host(native, host.c_str()) == 1;
}
#endif

}  // namespace

// Inherits the StateFields references, so open, inbox, problem, sent and received here are the
// RelayLink's own state_.
struct RelayLink::Impl : StateFields {
    using StateFields::StateFields;

    asio::io_context io;
#if GORVENDAL_TLS
    ssl::context tls{ssl::context::tls_client};
#endif
    std::optional<Socket> ws;  // made by connect(), plain or TLS as the address says
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;
    // These flags keep at most one async read and one async write pending, since a WebSocket
    // stream allows only one of each at a time.
    bool writing = false;
    bool reading = false;

    // Does `act` with the WebSocket stream, whichever it is.
    template <class Act>
    decltype(auto) with(Act&& act) {
        return std::visit(std::forward<Act>(act), *ws);
    }
    beast::tcp_stream& transport() {
        return with(
            [](auto& stream) -> beast::tcp_stream& { return beast::get_lowest_layer(stream); });
    }

    // Only the first failure is recorded: once open is false, later errors from the other pending
    // operation leave problem alone. A close frame from the relay gives its reason text; any other
    // error gives the operation name and the error message.
    void fail(const beast::error_code& error, const char* what) {
        if (!open) {
            return;
        }
        open = false;
        if (error == websocket::error::closed) {
            const websocket::close_reason& reason = with(
                [](auto& stream) -> const websocket::close_reason& { return stream.reason(); });
            problem = std::string("the relay closed the connection: ") +
                      std::string(reason.reason.data(), reason.reason.size());
        } else {
            problem = std::string(what) + ": " + error.message();
        }
        beast::error_code ignored;
        // Closing the socket ends the other pending operation with an error, which then returns
        // here doing nothing.
        transport().socket().close(ignored);
    }

    // Each completed read decodes one whole message into the inbox and starts the next read, so
    // reads continue until the link fails.
    void read() {
        if (!open || reading) {
            return;
        }
        reading = true;
        with([this](auto& stream) {
            stream.async_read(buffer, [this](beast::error_code error, std::size_t bytes) {
                reading = false;
                if (error) {
                    fail(error, "read");
                    return;
                }
                // The bytes are counted before decoding, so a malformed message counts too.
                received += bytes;
                const auto data = buffer.cdata();
                net::Message message;
                std::string why;
                const bool read = net::decodeFromRelay(
                    std::string_view(static_cast<const char*>(data.data()), data.size()), message,
                    why);
                buffer.consume(buffer.size());
                if (!read) {
                    // A malformed message ends the link instead of being skipped; messages already
                    // in the inbox stay there.
                    open = false;
                    problem = "the relay sent a malformed message: " + why;
                    beast::error_code ignored;
                    transport().socket().close(ignored);
                    return;
                }
                inbox.push_back(std::move(message));
                this->read();
            });
        });
    }

    // Only the front message is written, and it is popped after completion, so its string outlives
    // the async write and messages leave in queue order.
    void write() {
        if (!open || writing || outbox.empty()) {
            return;
        }
        writing = true;
        with([this](auto& stream) {
            stream.async_write(asio::buffer(outbox.front()),
                               [this](beast::error_code error, std::size_t) {
                                   writing = false;
                                   if (error) {
                                       fail(error, "write");
                                       return;
                                   }
                                   sent += outbox.front().size();
                                   outbox.pop_front();
                                   write();
                               });
        });
    }

    // Runs handlers until `done` says so or the time is over.
    template <class Done>
    void runUntil(Done done, double limit) {
        // A context that ran out of work stays stopped until restarted, and a stopped context runs
        // nothing.
        io.restart();
        const auto deadline = std::chrono::steady_clock::now() + seconds(limit);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // Zero means the deadline passed or there was no work. With no read or write pending
            // there is nothing to wait for, so the loop ends before the deadline.
            if (io.run_one_until(deadline) == 0) {
                io.restart();
                if (io.stopped() && !reading && !writing) {
                    break;
                }
            }
        }
    }
};

// state_ is declared before impl_, so it exists when Impl binds its references.
RelayLink::RelayLink() : impl_(std::make_unique<Impl>(state_)) {}
RelayLink::~RelayLink() = default;

bool RelayLink::connect(const std::string& address) {
    Impl& m = *impl_;
    // Once a stream has been made, even by a connect that failed later, the link refuses another
    // attempt.
    if (m.ws) {
        m.problem = "a link connects once";
        return false;
    }
    Address where;
    if (!splitAddress(address, where, m.problem)) {
        return false;
    }
    if (where.tls) {
#if GORVENDAL_TLS
        if (!prepareTls(m.tls, m.problem)) {
            return false;
        }
        // The context must be prepared first, since the stream's SSL handle comes from it;
        // expectHost then sets the expected name on that handle before any handshake.
        m.ws.emplace(std::in_place_type<TlsSocket>, m.io, m.tls);
        if (!expectHost(std::get<TlsSocket>(*m.ws).next_layer().native_handle(), where.host)) {
            m.problem = "cannot set up TLS for " + where.host;
            return false;
        }
#else
        m.problem = "wss:// is not part of this build: use ws:// or HOST:PORT";
        return false;
#endif
    } else {
        m.ws.emplace(std::in_place_type<PlainSocket>, m.io);
    }
    beast::error_code error;
    tcp::resolver resolver(m.io);
    const auto endpoints = resolver.resolve(where.host, where.port, error);
    if (error) {
        m.problem = "cannot find " + where.host + ": " + error.message();
        return false;
    }
    // The last stage to finish sets done and error; stage prefixes the message with TLS when the
    // TLS handshake failed.
    bool done = false;
    const char* stage = "";
    // The WebSocket's own handshake, once connected (and through TLS for wss://).
    auto upgrade = [&] {
        stage = "";
        // The connect timer is removed here because the WebSocket's own timeout option takes over
        // for the handshake and the rest of the link.
        m.transport().expires_never();
        m.with([&](auto& ws) {
            // Silent for 5 seconds, the link pings; for 10, it is dead: a connection that dies
            // without a word is noticed in time to connect again before the match is lost.
            ws.set_option(websocket::stream_base::timeout{std::chrono::seconds(10),
                                                          std::chrono::seconds(10), true});
            ws.async_handshake(where.host + ":" + where.port, where.path, [&](beast::error_code h) {
                error = h;
                done = true;
            });
        });
    };
    // The connection and the TLS handshake share these 10 seconds.
    m.transport().expires_after(std::chrono::seconds(10));
    // The endpoints are tried in turn; for wss the TLS handshake follows, and only then the
    // WebSocket upgrade.
    m.transport().async_connect(endpoints, [&](beast::error_code e, const tcp::endpoint&) {
        error = e;
        if (e) {
            done = true;
            return;
        }
#if GORVENDAL_TLS
        if (TlsSocket* tls = std::get_if<TlsSocket>(&*m.ws)) {
            stage = "TLS: ";
            tls->next_layer().async_handshake(ssl::stream_base::client, [&](beast::error_code h) {
                error = h;
                if (h) {
                    done = true;
                    return;
                }
                upgrade();
            });
            return;
        }
#endif
        upgrade();
    });
    // After 15 seconds runUntil returns even if a step is still pending; done then stays false and
    // the reason given is no answer.
    m.runUntil([&] { return done; }, 15);
    if (!done || error) {
        std::string why = done ? stage + error.message() : std::string("no answer");
#if GORVENDAL_TLS
        if (TlsSocket* tls = std::get_if<TlsSocket>(&*m.ws)) {
            const long verified = SSL_get_verify_result(tls->next_layer().native_handle());
            const std::string reason = X509_verify_cert_error_string(verified);
            // Certificate wording replaces the message only when the chain finished with an error
            // and OpenSSL recorded a verification failure.
            if (!done || !error || verified == X509_V_OK) {
                // Not the certificate: the connection, or the TLS handshake itself.
            } else if (verified == X509_V_ERR_HOSTNAME_MISMATCH ||
                       verified == X509_V_ERR_IP_ADDRESS_MISMATCH) {
                why = "the relay's certificate is not for " + where.host + " (" + reason + ")";
            } else {
                why = "the relay's certificate is not trusted (" + reason +
                      "); a certificate of your own is trusted with GORVENDAL_RELAY_CA=FILE";
            }
        }
#endif
        if (done && !where.tls &&
            (error == beast::http::error::end_of_stream || error == asio::error::eof)) {
            why += " (a relay with TLS has a wss:// address)";
        }
        m.problem = "cannot connect to " + address + ": " + why;
        return false;
    }
    // open is set only now, so a send before this point queues nothing; the first read starts at
    // once.
    m.with([](auto& ws) { ws.binary(true); });
    m.open = true;
    m.read();
    return true;
}

// The message is encoded now and queued. If a write is already pending, the completion handler of
// that write sends this message. Completions run only inside poll or close.
void RelayLink::send(const net::Message& message) {
    if (!impl_->open) {
        return;
    }
    impl_->outbox.push_back(net::encode(message));
    impl_->write();
}

// A zero or negative limit runs only the handlers ready now. Otherwise the call waits until a
// message is in the inbox, the link ends, or the time is up.
void RelayLink::poll(double limit) {
    Impl& m = *impl_;
    if (limit <= 0) {
        m.io.restart();
        m.io.poll();
        return;
    }
    m.runUntil([&] { return !m.inbox.empty() || !m.open; }, limit);
}

void RelayLink::close() {
    Impl& m = *impl_;
    if (!m.open) {
        return;
    }
    // Queued writes get up to 5 seconds to drain; a failure during that wait has already closed
    // the socket.
    m.runUntil([&] { return m.outbox.empty() || !m.open; }, 5);
    if (!m.open) {
        return;
    }
    bool done = false;
    m.with([&](auto& ws) {
        // The close handshake's result is ignored; after at most 3 seconds the link counts as
        // closed either way.
        ws.async_close(websocket::close_code::normal, [&](beast::error_code) { done = true; });
    });
    m.runUntil([&] { return done; }, 3);
    m.open = false;
}

}  // namespace net
