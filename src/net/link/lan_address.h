// The address of this machine on its network, for a friend to reach a relay run by the game.
#pragma once

#include <string>

namespace net {

// The IPv4 address this machine would send from to reach the outside (no packet is sent);
// "127.0.0.1" when it has no network.
std::string lanAddress();

}  // namespace net
