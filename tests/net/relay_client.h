// A small WebSocket client of the relay for the tests, with Boost.Beast behind it: it sends
// messages and receives the relay's, each wait bounded so that a test never hangs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "net/messages.h"

class RelayClient {
  public:
    RelayClient();
    ~RelayClient();
    RelayClient(const RelayClient&) = delete;
    RelayClient& operator=(const RelayClient&) = delete;

    // Connects to 127.0.0.1:PORT and makes the WebSocket handshake.
    bool connect(int port);
    bool send(const net::Message& message);
    bool sendBytes(std::string_view bytes, bool asText = false);
    // The relay's next message, within `seconds`. False when none came: then `error` says why
    // ("closed: CODE REASON" when the relay closed the connection, "timed out", ...).
    bool receive(net::Message& message, double seconds = 5);
    // Waits for the connection's end, reading and dropping what comes first. True when it ended
    // within `seconds`; `error` then says how: "closed: CODE REASON" after the relay's close,
    // or the socket's error when it was cut.
    bool waitForClose(double seconds = 5);
    // Ends the connection with a close handshake, as a game that quits does.
    void close();
    const std::string& error() const { return error_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string error_;
};

// A plain HTTP GET of TARGET from 127.0.0.1:PORT, sent as it stands (no clean-up of the path):
// the whole answer, head and body, or "" when none came within 5 seconds.
std::string plainHttpGet(int port, const std::string& target);
