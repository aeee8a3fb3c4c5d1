// gorvendal-relay's server: WebSocket connections on one port, one thread, the rooms of
// rooms.h. The protocol is net/messages.h's.
#pragma once

#include <memory>

#include "relay/options.h"

namespace relay {

// Listens, writes "listening PORT" on standard output, and serves until SIGINT or SIGTERM.
// Returns the program's status: 0 after a signal, 1 when it cannot listen.
int runRelay(const Options& options);

// The same server inside another program (the game's `--host` without `--relay`): it serves on
// a thread of its own from start() until the object goes. Its lines go to standard error.
class RelayThread {
  public:
    RelayThread();
    ~RelayThread();
    RelayThread(const RelayThread&) = delete;
    RelayThread& operator=(const RelayThread&) = delete;

    // Listens on options.address and options.port (0: a free port). False, said on standard
    // error, when it cannot.
    bool start(const Options& options);
    // The port it listens on.
    int port() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace relay
