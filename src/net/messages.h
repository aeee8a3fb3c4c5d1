// The messages of online play between a game (or a runner) and gorvendal-relay.
//
// Transport: one binary WebSocket message per protocol message (a text message is refused).
// A message is a type byte, then that type's fields in the order below, and nothing after them.
// Integers are little-endian: u8, u16, u32. A "string" is a u16 byte count then the bytes; a
// "block" is a u32 byte count then the bytes. Every field is checked on reading: an unknown
// type, an enum value out of range, a string too long or holding characters it may not, a
// count running past the end, and bytes left over each make the whole message malformed.
//
// Seats: 0 white, 1 black, 2 watch (a spectator, or "no side" where noted).
//
// From a game to the relay:
//
//   0x01 HELLO    u16 protocol        PROTOCOL_VERSION; these 3 first bytes never change, so
//                                     that any relay can tell an other protocol from garbage
//                 string game version 1 to 64 printable ASCII characters (version and commit)
//                 u32 assets digest   the digest of the game's pictures and sounds
//                 u8 action           0 create, 1 join, 2 watch
//                 string room         0 to 16 letters and digits, compared without case; empty
//                                     on create: the relay makes a code up
//                 u8 side             create: the host's side, 0 or 1; join and watch: 2
//                 string token        empty (a new seat), or the seat's secret: 32 lowercase
//                                     hex digits; always empty for watch
//   0x02 FRAME    u32 frame number    the room's log takes frame numbers one by one: the first
//                                     entry is frame 0 or 1, each next one the last plus one
//                 block input         the frame's input, opaque to the relay (the recording's
//                                     lines for that frame); frame 0, when sent, holds what
//                                     comes before the first frame
//   0x03 NOTE     string text         0 to 200 printable ASCII characters, for the room's other
//                                     members and not kept (e.g. "desync F", "done F")
//
// From the relay to a game:
//
//   0x81 WELCOME  u8 seat             the seat taken: 0, 1, or 2 for a spectator
//                 string token        the seat's secret (32 hex digits; empty for a spectator):
//                                     keep it to take the seat back after a lost connection
//                 string room         the room's code, as the relay writes it (1 to 16
//                                     upper-case letters and digits)
//                 u8 host side        0 or 1
//                 string game version the room's, as the host gave it
//                 u32 frames          how many FRAMEs of the log follow at once: the stream so
//                                     far, which a newcomer runs to catch up
//   0x82 REFUSED  u8 reason           see Refusal below
//                 string detail       0 to 200 printable ASCII characters, for people (for an
//                                     other version: both versions)
//                 The relay then closes the connection.
//   0x83 FRAME    u8 from             the seat that sent it, 0 or 1
//                 u32 frame number    as above
//                 block input         as above
//   0x84 NOTE     u8 from             0, 1 or 2
//                 string text         as above
//   0x85 PEER     u8 seat             0 or 1
//                 u8 connected        0 or 1: whether that seat has a live connection
//
// The course of a connection: the game sends HELLO first and once. The relay answers REFUSED
// (and closes), or WELCOME, then a PEER for each player seat, then the room's log from its start
// (WELCOME's count of FRAMEs), then whatever comes live: the other members' FRAMEs and NOTEs, and
// a PEER whenever a player seat connects or drops. A player's own live FRAMEs are not sent back
// to it; a player who comes back receives its own earlier ones with the rest of the log.
//
// Rooms: create makes a room and takes the host's seat; join takes the other seat when no one
// has had it yet, or, with a token, the seat it belongs to, even from a connection that is still
// open (which then gets REFUSED "replaced"); create with the code and token of a room that
// exists takes the host's seat back as join does. Join and watch are refused unless the game
// version and assets digest are the room's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

constexpr std::uint16_t PROTOCOL_VERSION = 1;

constexpr std::size_t MAX_GAME_VERSION = 64;
constexpr std::size_t MAX_ROOM_CODE = 16;
constexpr std::size_t TOKEN_LENGTH = 32;
constexpr std::size_t MAX_TEXT = 200;
// The most input one frame may carry, whatever the relay allows (it allows less).
constexpr std::size_t MAX_FRAME_INPUT = 1 << 20;

enum class Seat : std::uint8_t { white = 0, black = 1, watch = 2 };
enum class Action : std::uint8_t { create = 0, join = 1, watch = 2 };

enum class Refusal : std::uint8_t {
    unknownRoom = 1,         // join or watch: no room has that code
    roomExists = 2,          // create: the code is taken
    full = 3,                // join: both seats are taken
    wrongToken = 4,          // the token is no seat's of this room
    otherVersion = 5,        // protocol, game version or assets digest differ
    tooBig = 6,              // a message over the relay's size limit
    tooFast = 7,             // more messages a second than the relay allows
    malformed = 8,           // a message that does not read as the protocol says, or out of turn
    outOfOrder = 9,          // a FRAME whose number is not the log's next
    tooManyRooms = 10,       // create: the relay holds as many rooms as it may
    tooManySpectators = 11,  // watch: the room has as many spectators as it may
    logFull = 12,            // the room's log has reached its size limit
    notAPlayer = 13,         // a spectator sent a FRAME
    replaced = 14,           // the seat was taken back by a newer connection with its token
    busy = 15,               // the relay holds as many connections as it may
};
constexpr std::uint8_t LAST_REFUSAL = 15;

enum class Type : std::uint8_t {
    hello = 0x01,
    frame = 0x02,
    note = 0x03,
    welcome = 0x81,
    refused = 0x82,
    relayedFrame = 0x83,
    relayedNote = 0x84,
    peer = 0x85,
};

struct Hello {
    std::uint16_t protocol = PROTOCOL_VERSION;
    std::string gameVersion;
    std::uint32_t assetsDigest = 0;
    Action action = Action::create;
    std::string room;
    Seat side = Seat::white;
    std::string token;
};

struct Frame {
    std::uint32_t number = 0;
    std::string input;
};

struct Welcome {
    Seat seat = Seat::white;
    std::string token;
    std::string room;
    Seat hostSide = Seat::white;
    std::string gameVersion;
    std::uint32_t frames = 0;
};

struct Refused {
    Refusal reason = Refusal::malformed;
    std::string detail;
};

struct Peer {
    Seat seat = Seat::white;
    bool connected = false;
};

// One message either way: `type` says which of the other fields holds it. `from` is the sender's
// seat of a relayed FRAME or NOTE; `text` is a NOTE's.
struct Message {
    Type type = Type::hello;
    Hello hello;
    Frame frame;
    std::string text;
    Seat from = Seat::white;
    Welcome welcome;
    Refused refused;
    Peer peer;
};

// The message's bytes. The message must be valid (as the decoder would accept it): the encoding
// of a decoded message is the bytes it was decoded from.
std::string encode(const Message& message);

// Reads a message sent by a game (HELLO, FRAME, NOTE). False, with the fault in `problem`, when
// the bytes are not one such message.
bool decodeFromGame(std::string_view bytes, Message& message, std::string& problem);
// Reads a message sent by the relay (WELCOME, REFUSED, FRAME, NOTE, PEER).
bool decodeFromRelay(std::string_view bytes, Message& message, std::string& problem);

// The protocol version of a HELLO, read from its first three bytes alone. False when the bytes
// do not start as a HELLO does.
bool helloProtocol(std::string_view bytes, std::uint16_t& protocol);

// Names for people and logs: "white", "black", "watch"; "unknown room", "full"...
const char* seatName(Seat seat);
const char* refusalName(Refusal reason);

// Whether a text is a room code (1 to 16 letters and digits), a seat token (32 lowercase hex
// digits), or printable ASCII.
bool isRoomCode(std::string_view text);
bool isToken(std::string_view text);
bool isPrintable(std::string_view text);

// Shorthands for the messages the relay and the games send.
Message helloMessage(const Hello& hello);
Message frameMessage(std::uint32_t number, std::string_view input);
Message noteMessage(std::string_view text);
Message welcomeMessage(const Welcome& welcome);
Message refusedMessage(Refusal reason, std::string_view detail);
Message relayedFrameMessage(Seat from, std::uint32_t number, std::string_view input);
Message relayedNoteMessage(Seat from, std::string_view text);
Message peerMessage(Seat seat, bool connected);

}  // namespace net
