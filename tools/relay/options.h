// gorvendal-relay's command line: where it listens and the limits it keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace relay {

struct Limits {
    std::size_t maxMessage = 64 * 1024;     // bytes of one message
    unsigned messagesPerSecond = 240;       // per connection, with a burst of as many
    std::size_t maxRooms = 1000;            // rooms held at once
    std::size_t maxSpectators = 8;          // per room
    std::size_t maxLog = 32 * 1024 * 1024;  // bytes of a room's log
    std::size_t maxConnections = 4000;      // open at once
    unsigned roomExpirySeconds = 600;       // a room with no one in it is dropped after this
    unsigned idleSeconds = 6;               // silence after which a peer is dead (pinged at half)
    unsigned helloSeconds = 10;             // time to say HELLO after connecting
};

struct Options {
    std::string address = "0.0.0.0";
    std::string webFolder;  // served over HTTP (HTTPS with TLS) on the same port; empty: none
    // TLS on the port (https:// and wss://) when both are given: PEM files, the certificate
    // chain and its private key, read at start.
    std::string certFile;
    std::string keyFile;
    int port = -1;
    Limits limits;
    bool help = false;
};

// Reads the command line. False, with what is wrong in `problem`, on an unknown option, a
// missing or malformed value, no --port, a --web that is not a folder, or --cert without --key
// (or the other way round). The certificate's files are read by runRelay().
bool parseOptions(int argc, char** argv, Options& options, std::string& problem);

const char* usageText();

}  // namespace relay
