// What the fuzzer of online play's messages (fuzz/net_message.cpp) and the codec's tests do with
// one input: the bytes read as a game's message and as the relay's. A message that reads must
// encode back to the very bytes it came from (the encoding is the only one), and read again the
// same. Returns an empty string when all is well, otherwise what went wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace net_entry {

std::string message(const std::uint8_t* data, std::size_t size);

}  // namespace net_entry
