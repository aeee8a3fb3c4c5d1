// A game's connection to gorvendal-relay: a binary WebSocket through Boost.Beast, on the calling
// thread (relay_link.cpp); in the web page, the browser's WebSocket (relay_link_web.cpp). Messages
// sent are queued and written in order; messages received are decoded as the relay's (a malformed
// one ends the connection) and kept until taken.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/messages.h"

namespace net {

class RelayLink {
  public:
    RelayLink();
    ~RelayLink();
    RelayLink(const RelayLink&) = delete;
    RelayLink& operator=(const RelayLink&) = delete;

    // Connects to ADDRESS (`HOST:PORT`, `ws://HOST[:PORT][/PATH]` or `wss://...`, the relay's
    // certificate checked against the system's and GORVENDAL_RELAY_CA's) and makes the WebSocket
    // handshake, within 10 seconds; once per link. False with the reason in problem().
    bool connect(const std::string& address);
    void send(const Message& message);
    // Runs the connection for up to `seconds` (0: what is ready now), returning early once a
    // message is waiting.
    void poll(double seconds);
    // The next message received, if any.
    bool take(Message& message);
    // False once the connection has ended (closed, cut, silent for 10 seconds, or malformed).
    bool open() const;
    const std::string& problem() const;
    // Writes what is queued, then closes the connection with a close handshake (bounded).
    void close();
    // The WebSocket payload bytes sent and received so far.
    std::uint64_t bytesSent() const;
    std::uint64_t bytesReceived() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
