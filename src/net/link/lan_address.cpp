/*
 * Finds this machine's outgoing IPv4 address by connecting a UDP socket toward an outside address
 * and reading back the local address the system chose for that route, with loopback as the
 * fallback.
 */
#include "net/link/lan_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace net {

std::string lanAddress() {
    std::string address = "127.0.0.1";
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0) {
        return address;
    }
    // Connecting a datagram socket only chooses the route, and with it the source address.
    sockaddr_in outside{};
    outside.sin_family = AF_INET;
    outside.sin_port = htons(9);
    inet_pton(AF_INET, "192.0.2.1", &outside.sin_addr);
    sockaddr_in own{};
    socklen_t size = sizeof own;
    char text[INET_ADDRSTRLEN] = {};
    // A failure at any step, or a wildcard source address (no route chosen), keeps the loopback
    // text; the socket is closed either way.
    if (connect(probe, reinterpret_cast<const sockaddr*>(&outside), sizeof outside) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&own), &size) == 0 &&
        own.sin_addr.s_addr != htonl(INADDR_ANY) &&
        inet_ntop(AF_INET, &own.sin_addr, text, sizeof text) != nullptr) {
        address = text;
    }
    close(probe);
    return address;
}

}  // namespace net
