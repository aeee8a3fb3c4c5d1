/*
 * Reads one input as a game's message and, when that finds nothing wrong, as the relay's, and
 * returns the first problem found. In check, a rejection that gives a reason is no problem and one
 * without a reason is. A message that does read must encode back to its own bytes.
 */
#include "message_entry.h"

#include <string_view>

#include "net/messages.h"

namespace net_entry {
namespace {

using Decoder = bool (*)(std::string_view, net::Message&, std::string&);

std::string check(std::string_view bytes, Decoder decode, const char* side) {
    net::Message message;
    std::string problem;
    if (!decode(bytes, message, problem)) {
        if (problem.empty()) {
            return std::string("a rejection without a reason, read as ") + side;
        }
        return "";
    }
    const std::string encoded = net::encode(message);
    if (encoded != bytes) {
        return std::string("read as ") + side + ", it encodes to other bytes";
    }
    net::Message again;
    // The second decode and encode shows that the encoding is stable when read again, not only
    // that it equals the input.
    if (!decode(encoded, again, problem) || net::encode(again) != encoded) {
        return std::string("read as ") + side + ", its encoding does not read back the same";
    }
    return "";
}

}  // namespace

std::string message(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string problem = check(bytes, net::decodeFromGame, "a game's message");
    if (problem.empty()) {
        problem = check(bytes, net::decodeFromRelay, "the relay's message");
    }
    return problem;
}

}  // namespace net_entry
