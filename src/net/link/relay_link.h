// A game's connection to gorvendal-relay: a binary WebSocket through Boost.Beast, on the calling
// thread (relay_link.cpp); in the web page, the browser's WebSocket (relay_link_web.cpp). Messages
// sent are queued and written in order; messages received are decoded as the relay's (a malformed
// one ends the connection) and kept until taken.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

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
    bool take(Message& message) {
        if (state_.inbox.empty()) {
            return false;
        }
        message = std::move(state_.inbox.front());
        state_.inbox.pop_front();
        return true;
    }
    // False once the connection has ended (closed, cut, silent for 10 seconds, or malformed).
    bool open() const { return state_.open; }
    const std::string& problem() const { return state_.problem; }
    // Writes what is queued, then closes the connection with a close handshake (bounded).
    void close();
    // The WebSocket payload bytes sent and received so far.
    std::uint64_t bytesSent() const { return state_.sent; }
    std::uint64_t bytesReceived() const { return state_.received; }

  private:
    // What both connections keep alike, and their Impl works on: the messages received and not
    // taken yet, whether the connection is open, why it ended, the payload bytes each way.
    struct State {
        std::deque<Message> inbox;
        bool open = false;
        std::string problem;
        std::uint64_t sent = 0;
        std::uint64_t received = 0;
    };
    // State's fields under their own names, for each Impl to work on as if they were its own.
    struct StateFields {
        explicit StateFields(State& state)
            : inbox(state.inbox),
              open(state.open),
              problem(state.problem),
              sent(state.sent),
              received(state.received) {}
        std::deque<Message>& inbox;
        bool& open;
        std::string& problem;
        std::uint64_t& sent;
        std::uint64_t& received;
    };
    struct Impl;
    State state_;  // before impl_, which refers to it
    std::unique_ptr<Impl> impl_;
};

}  // namespace net
