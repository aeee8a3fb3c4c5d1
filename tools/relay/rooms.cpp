/*
 * Decides who enters which room and keeps each room's log. admit() turns a HELLO into an
 * Admission: a new room with a fresh code and host token, a guest's seat with its own token, a
 * spectator's place, or a seat taken back by its token. Each FRAME passes acceptFrame(), which
 * keeps numbers consecutive and the log within its byte limit, and is then stored by
 * recordFrame(). The log lives in chunks whose bytes never move, so views from logEntry() stay
 * valid as the log grows. Codes and tokens come from getrandom.
 */
#include "relay/rooms.h"

#include <sys/random.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace relay {
namespace {

// Chunks double from 4096 bytes up to 1 MiB; a single larger message gets a chunk of its own size.
constexpr std::size_t FIRST_CHUNK = 4096;
constexpr std::size_t LARGEST_CHUNK = 1 << 20;

void randomBytes(unsigned char* bytes, std::size_t count) {
    std::size_t got = 0;
    // getrandom may fill fewer bytes than asked, so it is called until all are filled.
    while (got < count) {
        const ssize_t n = getrandom(bytes + got, count - got, 0);
        if (n <= 0) {
            // Without the system's generator no code or token could be trusted.
            std::perror("gorvendal-relay: getrandom");
            std::abort();
        }
        got += static_cast<std::size_t>(n);
    }
}

// Compared in a time that does not depend on where they differ.
bool sameToken(std::string_view a, std::string_view b) {
    // An empty token never matches, so a seat whose token was never handed out cannot be taken
    // back.
    if (a.size() != b.size() || a.empty()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// ASCII only; this is what makes room codes match regardless of case.
std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

net::Seat otherSide(net::Seat side) {
    return side == net::Seat::white ? net::Seat::black : net::Seat::white;
}

Admission refuse(net::Refusal reason, std::string detail) {
    Admission admission;
    admission.reason = reason;
    admission.detail = std::move(detail);
    return admission;
}

std::string versionText(const std::string& version, std::uint32_t digest) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(digest));
    return version + " (assets " + hex + ")";
}

// The seat a token belongs to, in an existing room.
Admission takeBack(const std::shared_ptr<Room>& room, const std::string& token) {
    // Either seat may be taken back by its token, whatever seat the HELLO asked for.
    for (int seat = 0; seat < 2; ++seat) {
        if (sameToken(room->tokens[seat], token)) {
            Admission admission;
            admission.admitted = true;
            admission.room = room;
            admission.seat = static_cast<net::Seat>(seat);
            return admission;
        }
    }
    return refuse(net::Refusal::wrongToken, "this token is no seat's of room " + room->code);
}

}  // namespace

// The entry's bookkeeping counts against maxLog along with the bytes.
std::size_t logCost(std::size_t size) {
    return size + sizeof(RoomLog::Entry);
}

void appendToLog(RoomLog& log, std::string_view message) {
    // A new chunk is made only when the message does not fit the last chunk's free space; messages
    // are never split.
    if (log.chunks.empty() ||
        log.chunks.back().capacity - log.chunks.back().used < message.size()) {
        // Example: the first chunk is 4096 bytes (half of that, doubled), then 8192, 16384 and so
        // on up to 1 MiB. A 3 MiB message gets a 3 MiB chunk, and the chunk after it is 1 MiB
        // again.
        const std::size_t previous =
            log.chunks.empty() ? FIRST_CHUNK / 2 : log.chunks.back().capacity;
        const std::size_t capacity =
            std::max(std::min(previous * 2, LARGEST_CHUNK), message.size());
        RoomLog::Chunk chunk;
        // Left uninitialized: every byte that is read back was written by memcpy.
        chunk.bytes = std::make_unique_for_overwrite<char[]>(capacity);
        chunk.capacity = capacity;
        log.chunks.push_back(std::move(chunk));
    }
    RoomLog::Chunk& chunk = log.chunks.back();
    std::memcpy(chunk.bytes.get() + chunk.used, message.data(), message.size());
    log.entries.push_back({static_cast<std::uint32_t>(log.chunks.size() - 1),
                           static_cast<std::uint32_t>(chunk.used),
                           static_cast<std::uint32_t>(message.size())});
    chunk.used += message.size();
    log.bytes += logCost(message.size());
}

std::string_view logEntry(const RoomLog& log, std::size_t index) {
    const RoomLog::Entry& entry = log.entries[index];
    return {log.chunks[entry.chunk].bytes.get() + entry.offset, entry.size};
}

Admission admit(Rooms& rooms, const net::Hello& hello, const Limits& limits) {
    // Uppercased here, so a code typed in any case finds its room.
    const std::string code = upperCase(hello.room);
    auto found = rooms.byCode.find(code);
    // create with no code, or with a code not in use, makes a room; create with a code in use
    // falls through to the token check below.
    if (hello.action == net::Action::create && (code.empty() || found == rooms.byCode.end())) {
        if (rooms.byCode.size() >= limits.maxRooms) {
            return refuse(net::Refusal::tooManyRooms,
                          "this relay holds " + std::to_string(limits.maxRooms) + " rooms already");
        }
        auto room = std::make_shared<Room>();
        room->code = code;
        // A code the client gives is kept when free; otherwise random codes are drawn until one is
        // unused.
        while (room->code.empty() || rooms.byCode.count(room->code) != 0) {
            room->code = newRoomCode();
        }
        room->hostSide = hello.side;
        room->gameVersion = hello.gameVersion;
        room->assetsDigest = hello.assetsDigest;
        // Only the host's seat gets a token now; the guest's stays empty until a join.
        room->tokens[static_cast<int>(hello.side)] = newToken();
        room->emptySince = std::chrono::steady_clock::now();
        rooms.byCode[room->code] = room;
        Admission admission;
        admission.admitted = true;
        admission.room = room;
        admission.seat = hello.side;
        admission.newRoom = true;
        return admission;
    }
    if (found == rooms.byCode.end()) {
        return refuse(net::Refusal::unknownRoom, "no room " + code + " on this relay");
    }
    const std::shared_ptr<Room>& room = found->second;
    // Every entry into an existing room, take-backs included, needs exactly the room's game
    // version and asset digest.
    if (hello.gameVersion != room->gameVersion || hello.assetsDigest != room->assetsDigest) {
        return refuse(net::Refusal::otherVersion,
                      "room " + code + " plays " +
                          versionText(room->gameVersion, room->assetsDigest) + ", yours is " +
                          versionText(hello.gameVersion, hello.assetsDigest));
    }
    switch (hello.action) {
        case net::Action::create:
            // The host's program started again with the room's code: its token takes its seat
            // back; without one the code is someone else's.
            if (hello.token.empty()) {
                return refuse(net::Refusal::roomExists, "room " + code + " exists already");
            }
            return takeBack(room, hello.token);
        case net::Action::join: {
            if (!hello.token.empty()) {
                return takeBack(room, hello.token);
            }
            const net::Seat guest = otherSide(room->hostSide);
            // The guest's token is handed out once. A later join without a token is refused even
            // while the guest's seat is empty, so a returning guest must present its token.
            std::string& token = room->tokens[static_cast<int>(guest)];
            if (!token.empty()) {
                return refuse(net::Refusal::full, "room " + code + " has both its players");
            }
            token = newToken();
            Admission admission;
            admission.admitted = true;
            admission.room = room;
            admission.seat = guest;
            return admission;
        }
        case net::Action::watch:
            // Counted from the spectators present, so a place freed by one that left can be taken
            // again.
            if (room->spectators.size() >= limits.maxSpectators) {
                return refuse(net::Refusal::tooManySpectators,
                              "room " + code + " has " + std::to_string(limits.maxSpectators) +
                                  " spectators already");
            }
            {
                Admission admission;
                admission.admitted = true;
                admission.room = room;
                admission.seat = net::Seat::watch;
                return admission;
            }
    }
    return refuse(net::Refusal::malformed, "unknown action");
}

bool acceptFrame(const Room& room, std::uint32_t number, std::size_t size, const Limits& limits,
                 net::Refusal& reason, std::string& detail) {
    // The first frame may be 0 or 1; after that each must be exactly one past the last recorded.
    // Example: after frame 7, only 8 is taken.
    if (room.anyFrame ? number != room.nextFrame : number > 1) {
        reason = net::Refusal::outOfOrder;
        detail = "frame " + std::to_string(number) + ", the log expects " +
                 (room.anyFrame ? std::to_string(room.nextFrame) : std::string("0 or 1"));
        return false;
    }
    if (room.anyFrame && room.nextFrame == 0) {
        // The numbers have gone all the way round: 2^32 frames is more than two years of play.
        reason = net::Refusal::logFull;
        detail = "no frame number left";
        return false;
    }
    // Example with the default 32 MiB: a log already costing 33554000 bytes refuses any frame
    // whose cost, size plus entry bookkeeping, is over the remaining 432.
    if (room.log.bytes + logCost(size) > limits.maxLog) {
        reason = net::Refusal::logFull;
        detail =
            "room " + room.code + " holds its " + std::to_string(limits.maxLog) + " bytes of log";
        return false;
    }
    return true;
}

void recordFrame(Room& room, std::uint32_t number, std::string_view relayedMessage) {
    appendToLog(room.log, relayedMessage);
    room.anyFrame = true;
    // number + 1 is computed in 32 bits, so after the largest number it wraps to 0, which
    // acceptFrame() then refuses.
    room.nextFrame = number + 1;
}

std::size_t memberCount(const Room& room) {
    return (room.players[0] != nullptr ? 1 : 0) + (room.players[1] != nullptr ? 1 : 0) +
           room.spectators.size();
}

std::string newRoomCode() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";  // 32: no I, O, 0, 1
    unsigned char bytes[10];
    randomBytes(bytes, sizeof bytes);
    std::string code;
    // Each of the 10 bytes picks one of 32 symbols. Since 256 is a multiple of 32, every symbol is
    // equally likely, giving 50 random bits per code.
    for (unsigned char byte : bytes) {
        code.push_back(alphabet[byte % 32]);
    }
    return code;
}

std::string newToken() {
    unsigned char bytes[16];
    randomBytes(bytes, sizeof bytes);
    static const char hex[] = "0123456789abcdef";
    std::string token;
    // Two hex digits per byte, so 16 bytes make a 32-character token.
    for (unsigned char byte : bytes) {
        token.push_back(hex[byte >> 4]);
        token.push_back(hex[byte & 15]);
    }
    return token;
}

}  // namespace relay
