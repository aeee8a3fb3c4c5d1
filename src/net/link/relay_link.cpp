#include "net/link/relay_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

std::chrono::steady_clock::duration seconds(double count) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(count));
}

// Splits `HOST:PORT` or `ws://HOST:PORT/PATH`. False when it is neither.
bool splitAddress(std::string address, std::string& host, std::string& port, std::string& path,
                  std::string& problem) {
    if (address.rfind("wss://", 0) == 0) {
        problem = "wss:// is not supported by this build: use ws:// or HOST:PORT";
        return false;
    }
    if (address.rfind("ws://", 0) == 0) {
        address = address.substr(5);
    }
    path = "/";
    const std::size_t slash = address.find('/');
    if (slash != std::string::npos) {
        path = address.substr(slash);
        address = address.substr(0, slash);
    }
    const std::size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) {
        problem = "the relay's address must be HOST:PORT or ws://HOST:PORT";
        return false;
    }
    host = address.substr(0, colon);
    port = address.substr(colon + 1);
    return true;
}

}  // namespace

struct RelayLink::Impl {
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buffer;
    std::deque<std::string> outbox;
    std::deque<net::Message> inbox;
    bool writing = false;
    bool reading = false;
    bool open = false;
    std::string problem;
    std::uint64_t sent = 0;
    std::uint64_t received = 0;

    void fail(const beast::error_code& error, const char* what) {
        if (!open) {
            return;
        }
        open = false;
        if (error == websocket::error::closed) {
            const websocket::close_reason& reason = ws.reason();
            problem = std::string("the relay closed the connection: ") +
                      std::string(reason.reason.data(), reason.reason.size());
        } else {
            problem = std::string(what) + ": " + error.message();
        }
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
    }

    void read() {
        if (!open || reading) {
            return;
        }
        reading = true;
        ws.async_read(buffer, [this](beast::error_code error, std::size_t bytes) {
            reading = false;
            if (error) {
                fail(error, "read");
                return;
            }
            received += bytes;
            const auto data = buffer.cdata();
            net::Message message;
            std::string why;
            const bool read = net::decodeFromRelay(
                std::string_view(static_cast<const char*>(data.data()), data.size()), message, why);
            buffer.consume(buffer.size());
            if (!read) {
                open = false;
                problem = "the relay sent a malformed message: " + why;
                beast::error_code ignored;
                beast::get_lowest_layer(ws).socket().close(ignored);
                return;
            }
            inbox.push_back(std::move(message));
            this->read();
        });
    }

    void write() {
        if (!open || writing || outbox.empty()) {
            return;
        }
        writing = true;
        ws.async_write(asio::buffer(outbox.front()), [this](beast::error_code error, std::size_t) {
            writing = false;
            if (error) {
                fail(error, "write");
                return;
            }
            sent += outbox.front().size();
            outbox.pop_front();
            write();
        });
    }

    // Runs handlers until `done` says so or the time is over.
    template <class Done>
    void runUntil(Done done, double limit) {
        io.restart();
        const auto deadline = std::chrono::steady_clock::now() + seconds(limit);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            if (io.run_one_until(deadline) == 0) {
                io.restart();
                if (io.stopped() && !reading && !writing) {
                    break;
                }
            }
        }
    }
};

RelayLink::RelayLink() : impl_(std::make_unique<Impl>()) {}
RelayLink::~RelayLink() = default;

bool RelayLink::connect(const std::string& address) {
    Impl& m = *impl_;
    std::string host;
    std::string port;
    std::string path;
    if (!splitAddress(address, host, port, path, m.problem)) {
        return false;
    }
    beast::error_code error;
    tcp::resolver resolver(m.io);
    const auto endpoints = resolver.resolve(host, port, error);
    if (error) {
        m.problem = "cannot find " + host + ": " + error.message();
        return false;
    }
    bool done = false;
    beast::tcp_stream& stream = beast::get_lowest_layer(m.ws);
    stream.expires_after(std::chrono::seconds(10));
    stream.async_connect(endpoints, [&](beast::error_code e, const tcp::endpoint&) {
        error = e;
        if (e) {
            done = true;
            return;
        }
        stream.expires_never();
        m.ws.set_option(websocket::stream_base::timeout{std::chrono::seconds(10),
                                                        std::chrono::seconds(30), true});
        m.ws.async_handshake(host + ":" + port, path, [&](beast::error_code h) {
            error = h;
            done = true;
        });
    });
    m.runUntil([&] { return done; }, 15);
    if (!done || error) {
        m.problem = "cannot connect to " + address + ": " +
                    (done ? error.message() : std::string("no answer"));
        return false;
    }
    m.ws.binary(true);
    m.open = true;
    m.read();
    return true;
}

void RelayLink::send(const net::Message& message) {
    if (!impl_->open) {
        return;
    }
    impl_->outbox.push_back(net::encode(message));
    impl_->write();
}

void RelayLink::poll(double limit) {
    Impl& m = *impl_;
    if (limit <= 0) {
        m.io.restart();
        m.io.poll();
        return;
    }
    m.runUntil([&] { return !m.inbox.empty() || !m.open; }, limit);
}

bool RelayLink::take(net::Message& message) {
    if (impl_->inbox.empty()) {
        return false;
    }
    message = std::move(impl_->inbox.front());
    impl_->inbox.pop_front();
    return true;
}

bool RelayLink::open() const {
    return impl_->open;
}

const std::string& RelayLink::problem() const {
    return impl_->problem;
}

void RelayLink::close() {
    Impl& m = *impl_;
    if (!m.open) {
        return;
    }
    m.runUntil([&] { return m.outbox.empty() || !m.open; }, 5);
    if (!m.open) {
        return;
    }
    bool done = false;
    m.ws.async_close(websocket::close_code::normal, [&](beast::error_code) { done = true; });
    m.runUntil([&] { return done; }, 3);
    m.open = false;
}

std::uint64_t RelayLink::bytesSent() const {
    return impl_->sent;
}

std::uint64_t RelayLink::bytesReceived() const {
    return impl_->received;
}

}  // namespace net
