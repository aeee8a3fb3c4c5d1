/*
 * Parses and range-checks the relay's command line and supplies its usage text. Numeric options
 * come from one static table. Each entry gives an option's bounds and a function that stores the
 * value, and all of them share the strict readNumber. Text options are handled one by one before
 * the table is searched. Cross-option rules, a port and a cert/key pair, are checked only after
 * the whole line is read.
 */
#include "relay/options.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace relay {
namespace {

bool readNumber(std::string_view text, unsigned long long low, unsigned long long high,
                unsigned long long& value) {
    const char* end = text.data() + text.size();
    // from_chars reads plain unsigned decimal with no sign, spaces or `0x`. Overflow comes back as
    // an error, not a wrapped value.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed and be in range. For `--port`, `12ab` stops at `a` and
    // fails, and `65536` parses but is above 65535.
    return error == std::errc{} && stop == end && !text.empty() && value >= low && value <= high;
}

}  // namespace

const char* usageText() {
    return "Usage: gorvendal-relay --port PORT [options]\n"
           "Forwards online matches of Gorvendal between two players and their spectators.\n"
           "Writes 'listening PORT' on standard output once it accepts connections.\n"
           "\n"
           "  --port PORT            the TCP port (0: a free one, named in that line)\n"
           "  --address ADDRESS      the address to listen on (default 0.0.0.0)\n"
           "  --web FOLDER           serve the web page's files from FOLDER over HTTP on the\n"
           "                         same port (HTTPS with --cert and --key)\n"
           "  --cert FILE            TLS on the port (https:// and wss://, no plain\n"
           "                         connections): the certificate chain, PEM, the relay's\n"
           "                         certificate first\n"
           "  --key FILE             the certificate's private key, PEM (with --cert)\n"
           "  --max-message BYTES    the largest message accepted (default 65536)\n"
           "  --rate N               messages a second per connection (default 240)\n"
           "  --max-rooms N          rooms at once (default 1000)\n"
           "  --max-spectators N     spectators per room (default 8)\n"
           "  --max-log BYTES        the largest log a room keeps (default 33554432)\n"
           "  --max-connections N    connections at once (default 4000)\n"
           "  --room-expiry SECONDS  how long an empty room is kept (default 600)\n"
           "  --idle SECONDS         silence after which a connection is dropped; it is\n"
           "                         pinged after half of it (default 6)\n"
           "  --help                 this text\n";
}

bool parseOptions(int argc, char** argv, Options& options, std::string& problem) {
    struct Numeric {
        const char* name;
        unsigned long long low;
        unsigned long long high;
        void (*store)(Options&, unsigned long long);
    };
    // The lambdas capture nothing, so they convert to plain function pointers. `1 << 20` caps
    // messages at 1048576 bytes, `1ull << 32` caps the log at 4294967296 bytes, and `86400 * 7`
    // caps expiry at one week.
    static const Numeric numerics[] = {
        {"--port", 0, 65535,
         [](Options& o, unsigned long long v) { o.port = static_cast<int>(v); }},
        {"--max-message", 64, 1 << 20,
         [](Options& o, unsigned long long v) { o.limits.maxMessage = v; }},
        {"--rate", 1, 100000,
         [](Options& o, unsigned long long v) {
             o.limits.messagesPerSecond = static_cast<unsigned>(v);
         }},
        {"--max-rooms", 1, 1000000,
         [](Options& o, unsigned long long v) { o.limits.maxRooms = v; }},
        {"--max-spectators", 0, 10000,
         [](Options& o, unsigned long long v) { o.limits.maxSpectators = v; }},
        {"--max-log", 1024, 1ull << 32,
         [](Options& o, unsigned long long v) { o.limits.maxLog = v; }},
        {"--max-connections", 1, 1000000,
         [](Options& o, unsigned long long v) { o.limits.maxConnections = v; }},
        {"--room-expiry", 1, 86400 * 7,
         [](Options& o, unsigned long long v) {
             o.limits.roomExpirySeconds = static_cast<unsigned>(v);
         }},
        {"--idle", 2, 3600,
         [](Options& o, unsigned long long v) { o.limits.idleSeconds = static_cast<unsigned>(v); }},
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Help returns at once, before the port or cert/key checks, so `--help` works alone.
        // Options after it are ignored.
        if (name == "--help" || name == "-h") {
            options.help = true;
            return true;
        }
        // Every other option takes a value, so a lone unknown flag at the end gets this message
        // instead of "unknown option".
        if (i + 1 >= argc) {
            problem = std::string(name) + " needs a value, or is not an option";
            return false;
        }
        const std::string_view value = argv[++i];
        if (name == "--address") {
            options.address = value;
            continue;
        }
        if (name == "--web") {
            std::error_code error;
            // The error_code overloads do not throw. A path that cannot be examined is reported as
            // not a folder.
            if (!std::filesystem::is_directory(value, error)) {
                problem = "--web: " + std::string(value) + " is not a folder";
                return false;
            }
            // The folder is stored as an absolute path with links resolved.
            options.webFolder = std::filesystem::canonical(value, error).string();
            continue;
        }
        // The certificate and key paths are only stored here. Whether the files exist is not
        // checked.
        if (name == "--cert" || name == "--key") {
            (name == "--cert" ? options.certFile : options.keyFile) = value;
            continue;
        }
        bool known = false;
        // Table names are distinct, so at most one entry matches even though the loop does not
        // break.
        for (const Numeric& numeric : numerics) {
            if (name == numeric.name) {
                unsigned long long number = 0;
                if (!readNumber(value, numeric.low, numeric.high, number)) {
                    problem = std::string(name) + " takes a number from " +
                              std::to_string(numeric.low) + " to " + std::to_string(numeric.high);
                    return false;
                }
                numeric.store(options, number);
                known = true;
            }
        }
        if (!known) {
            problem = "unknown option " + std::string(name);
            return false;
        }
    }
    // A negative port is taken to mean `--port` was never given; 0 is accepted and means a free
    // port.
    if (options.port < 0) {
        problem = "--port is required";
        return false;
    }
    // Exactly one of `--cert` and `--key` is an error. Neither or both passes.
    if (options.certFile.empty() != options.keyFile.empty()) {
        problem = "--cert and --key go together";
        return false;
    }
    return true;
}

}  // namespace relay
