// Writes one file per kind of online play's message into the folder given, as seeds for
// fuzz_net_message: without them the fuzzer would spend its short run finding the layout.
#include <cstdio>
#include <string>
#include <vector>

#include "net/messages.h"

// Encodes one message of each kind that online play exchanges, built from fixed field values, and
// writes each as its own file in the folder named by the only argument.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gorvendal-net-seeds FOLDER\n");
        return 2;
    }
    const std::string token = "00112233445566778899aabbccddeeff";
    net::Hello hello;
    hello.gameVersion = "0.1";
    hello.assetsDigest = 0x12345678;
    hello.side = net::Seat::black;
    // The join message starts as a copy of hello, so it keeps hello's version and digest and
    // differs only in the four fields set next.
    net::Hello join = hello;
    join.action = net::Action::join;
    join.room = "K7QX2M";
    join.side = net::Seat::watch;
    join.token = token;
    net::Welcome welcome;
    welcome.token = token;
    welcome.room = "K7QX2M";
    welcome.gameVersion = "0.1";
    welcome.frames = 60;
    const std::vector<net::Message> messages = {
        net::helloMessage(hello),
        net::helloMessage(join),
        net::frameMessage(1, "move 1 2\npress\n"),
        net::noteMessage("desync 60"),
        net::welcomeMessage(welcome),
        net::refusedMessage(net::Refusal::otherVersion, "0.1, yours 0.2"),
        net::relayedFrameMessage(net::Seat::black, 2, "release\n"),
        net::relayedNoteMessage(net::Seat::watch, "done 2"),
        net::peerMessage(net::Seat::white, true),
    };
    int index = 0;
    for (const net::Message& message : messages) {
        // Files are named after their place in the list, so hello becomes seed0. No folder is
        // created, so a missing folder fails at fopen.
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(index++);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const std::string bytes = net::encode(message);
        // A failure to open, a short write or a failed close prints the path with the system's
        // reason and ends with status 1.
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
