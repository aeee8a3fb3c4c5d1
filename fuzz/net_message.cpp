// The libFuzzer target of online play's messages: any bytes, read as a game's message and as
// the relay's (tests/net/message_entry.h). They come from the network, from anyone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "message_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem = net_entry::message(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "broken promise: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
