// The relay's rooms, without the network: who may take which seat, the room's log of frames,
// the codes and the seats' secret tokens. The connections (relay.cpp) hold the sockets and
// call these.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/messages.h"
#include "relay/options.h"

namespace relay {

struct Member;  // a connection in a room: relay.cpp's

// The room's stream: every FRAME message as the relay sends it, kept in chunks that never move
// (a connection's write in progress points into them), so that a newcomer gets all of it.
struct RoomLog {
    struct Entry {
        std::uint32_t chunk;
        std::uint32_t offset;
        std::uint32_t size;
    };
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    std::vector<Chunk> chunks;
    std::vector<Entry> entries;
    std::size_t bytes = 0;  // what the limit counts: the messages and their entries
};

void appendToLog(RoomLog& log, std::string_view message);
std::string_view logEntry(const RoomLog& log, std::size_t index);
// The bytes that appending a message of `size` bytes adds to the log's count.
std::size_t logCost(std::size_t size);

struct Room {
    std::string code;
    net::Seat hostSide = net::Seat::white;
    std::string gameVersion;
    std::uint32_t assetsDigest = 0;
    std::string tokens[2];  // per seat (white, black); empty until first taken
    Member* players[2] = {nullptr, nullptr};
    std::vector<Member*> spectators;
    RoomLog log;
    bool anyFrame = false;
    std::uint32_t nextFrame = 0;
    std::chrono::steady_clock::time_point emptySince;
};

struct Rooms {
    std::map<std::string, std::shared_ptr<Room>> byCode;
};

// Where a HELLO may go, or why not.
struct Admission {
    bool admitted = false;
    net::Refusal reason = net::Refusal::malformed;
    std::string detail;
    std::shared_ptr<Room> room;
    net::Seat seat = net::Seat::watch;
    bool newRoom = false;
};

// Decides a HELLO (already decoded, so valid) against the rooms, making the room for a create
// and the seat's token for a new seat. The caller seats the member.
Admission admit(Rooms& rooms, const net::Hello& hello, const Limits& limits);

// Whether a FRAME numbered `number` whose relayed message has `size` bytes may go into the log
// next. False with the refusal when not.
bool acceptFrame(const Room& room, std::uint32_t number, std::size_t size, const Limits& limits,
                 net::Refusal& reason, std::string& detail);
void recordFrame(Room& room, std::uint32_t number, std::string_view relayedMessage);

std::size_t memberCount(const Room& room);

// Random, from the system's generator: a room code of 10 letters and digits that are not
// mistaken one for another (50 bits), a seat token of 128 bits in hex.
std::string newRoomCode();
std::string newToken();

}  // namespace relay
