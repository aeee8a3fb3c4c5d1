// gorvendal-relay's server: WebSocket connections on one port, one thread, the rooms of
// rooms.h. The protocol is net/messages.h's.
#pragma once

#include "relay/options.h"

namespace relay {

// Listens, writes "listening PORT" on standard output, and serves until SIGINT or SIGTERM.
// Returns the program's status: 0 after a signal, 1 when it cannot listen.
int runRelay(const Options& options);

}  // namespace relay
