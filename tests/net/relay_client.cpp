/*
 * Wraps a Beast WebSocket over a tcp_stream that is driven by its own io_context on the caller's
 * thread. Connect, handshake and writes block until done. Each read is started asynchronously and
 * run through runUntil, so that it is bounded in time. A failed connect or read, and any close,
 * sets broken; after that, send, receive and close return at once. error_ keeps the last reason
 * given. plainHttpGet stands apart and uses raw POSIX sockets.
 */
#include "relay_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct RelayClient::Impl {
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buffer;
    bool broken = false;

    // Runs the context until `done` or the time is over; on time over the socket is shut and the
    // operation ends aborted.
    void runUntil(const bool& done, double seconds) {
        // A context that ran out of work earlier stays stopped, and without the restart
        // run_one_until would return at once.
        io.restart();
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
        while (!done && std::chrono::steady_clock::now() < deadline) {
            // run_one_until returns after one handler or at the deadline, so done is checked again
            // after each.
            io.run_one_until(deadline);
        }
        if (!done) {
            // Closing the socket ends the pending operation with an error. The second loop runs
            // until its handler has run, because that handler writes to the caller's local
            // variables and must finish before they go.
            beast::get_lowest_layer(ws).socket().close();
            io.restart();
            while (!done) {
                io.run_one();
            }
        }
    }
};

RelayClient::RelayClient() : impl_(std::make_unique<Impl>()) {}
RelayClient::~RelayClient() = default;

bool RelayClient::connect(int port) {
    beast::error_code error;
    beast::get_lowest_layer(impl_->ws).socket().connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
        error);
    if (!error) {
        impl_->ws.handshake("127.0.0.1", "/", error);
    }
    if (error) {
        error_ = "connect: " + error.message();
        // Marked broken so that later sends and receives fail at once instead of using an
        // unconnected stream.
        impl_->broken = true;
        return false;
    }
    impl_->ws.binary(true);
    return true;
}

bool RelayClient::send(const net::Message& message) {
    return sendBytes(net::encode(message));
}

bool RelayClient::sendBytes(std::string_view bytes, bool asText) {
    if (impl_->broken) {
        return false;
    }
    beast::error_code error;
    // The text flag set here applies to this write. Setting binary back afterwards makes later
    // messages go as binary whatever asText was. A write error does not mark the client broken.
    impl_->ws.text(asText);
    impl_->ws.write(asio::buffer(bytes.data(), bytes.size()), error);
    impl_->ws.binary(true);
    if (error) {
        error_ = "write: " + error.message();
        return false;
    }
    return true;
}

bool RelayClient::receive(net::Message& message, double seconds) {
    if (impl_->broken) {
        return false;
    }
    bool done = false;
    beast::error_code error;
    // Drops whatever the previous message left, so that the buffer holds only the new one.
    impl_->buffer.consume(impl_->buffer.size());
    impl_->ws.async_read(impl_->buffer, [&](beast::error_code e, std::size_t) {
        error = e;
        done = true;
    });
    impl_->runUntil(done, seconds);
    if (error) {
        impl_->broken = true;
        // A read that ended because the relay sent a close frame: its code and reason come from
        // the stream.
        if (error == websocket::error::closed) {
            const websocket::close_reason& reason = impl_->ws.reason();
            error_ = "closed: " + std::to_string(reason.code) + " " +
                     std::string(reason.reason.data(), reason.reason.size());
        } else if (error == asio::error::operation_aborted) {
            error_ = "timed out";
        } else {
            error_ = error.message();
        }
        return false;
    }
    const auto data = impl_->buffer.cdata();
    std::string problem;
    // A message that fails to decode sets error_ but not broken, so the connection can still be
    // read.
    if (!net::decodeFromRelay(std::string_view(static_cast<const char*>(data.data()), data.size()),
                              message, problem)) {
        error_ = "the relay sent a malformed message: " + problem;
        return false;
    }
    return true;
}

bool RelayClient::waitForClose(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    net::Message message;
    while (std::chrono::steady_clock::now() < deadline) {
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (!receive(message, left)) {
            // Every message read is dropped. The loop stops at the first receive that fails, and
            // that counts as the end for any failure but the timeout. Time running out between
            // receives returns false.
            return error_ != "timed out";
        }
    }
    return false;
}

void RelayClient::close() {
    if (impl_->broken) {
        return;
    }
    // broken is set before the handshake, so a second close, or a send after this one, does
    // nothing.
    impl_->broken = true;
    bool done = false;
    impl_->ws.async_close(websocket::close_code::normal, [&](beast::error_code) { done = true; });
    impl_->runUntil(done, 5);
}

std::string plainHttpGet(int port, const std::string& target) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0) {
        return "";
    }
    timeval limit{5, 0};
    // Each recv gives up after 5 seconds of silence, which bounds the read loop when the server
    // never closes.
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request =
            "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE. A short send gives up and returns
        // "".
        if (::send(socket, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            char bytes[4096];
            ssize_t n = 0;
            // Reads until the server closes (the request asks for Connection: close), an error, or
            // the receive timeout.
            while ((n = ::recv(socket, bytes, sizeof bytes, 0)) > 0) {
                answer.append(bytes, static_cast<std::size_t>(n));
            }
        }
    }
    ::close(socket);
    return answer;
}
