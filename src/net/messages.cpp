/*
 * Turns protocol messages into bytes and back with the wire helpers' put and get functions.
 * Decoding goes through one private decode. It first checks the type byte against the direction
 * (game or relay). Then a per-type reader fills the matching Message field while a Check records
 * the first rule that fails, and leftover bytes fail the whole message. Encoding writes the fields
 * in the order the readers take them. The builder functions set the type and only the field that
 * type uses.
 */
#include "net/messages.h"

#include "net/wire.h"

namespace net {
namespace {

bool isLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Only the two player seats count; watch (2) is excluded, unlike isSeat.
bool isSide(Seat seat) {
    return seat == Seat::white || seat == Seat::black;
}

// The checks of one message's reading: the first fault is kept.
struct Check {
    // The caller's string, so the first fault's text lands directly in decode's output.
    std::string& problem;
    bool ok = true;

    // Once ok is false, later calls do nothing, so checks on fields left at defaults after a
    // truncation cannot overwrite the first fault. Example: a HELLO cut short inside its protocol
    // field reports "truncated", though the version and string checks fail as well.
    void require(bool condition, const char* fault) {
        if (ok && !condition) {
            ok = false;
            problem = fault;
        }
    }
};

// Any byte above 2 becomes 0xff, which both isSeat and isSide reject.
void readSeat(WireReader& reader, Seat& seat) {
    std::uint8_t value = 0xff;
    getU8(reader, value);
    seat = value <= 2 ? static_cast<Seat>(value) : static_cast<Seat>(0xff);
}

bool isSeat(Seat seat) {
    return static_cast<std::uint8_t>(seat) <= 2;
}

// The protocol is checked right after it is read and before anything else, so a HELLO of another
// version reports "other protocol version" rather than a fault from a field whose layout may
// differ.
void readHello(WireReader& reader, Hello& hello, Check& check) {
    getU16(reader, hello.protocol);
    check.require(!reader.failed, "truncated");
    check.require(hello.protocol == PROTOCOL_VERSION, "other protocol version");
    getShortString(reader, MAX_GAME_VERSION, hello.gameVersion);
    getU32(reader, hello.assetsDigest);
    // Starts out of range; the check below rejects any value above 2.
    std::uint8_t action = 0xff;
    getU8(reader, action);
    getShortString(reader, MAX_ROOM_CODE, hello.room);
    readSeat(reader, hello.side);
    getShortString(reader, TOKEN_LENGTH, hello.token);
    check.require(!reader.failed, "truncated, or a string too long");
    check.require(!hello.gameVersion.empty() && isPrintable(hello.gameVersion),
                  "game version empty or not printable");
    check.require(action <= 2, "unknown action");
    hello.action = static_cast<Action>(action);
    check.require(hello.room.empty() || isRoomCode(hello.room), "room code not letters and digits");
    check.require(hello.action == Action::create || !hello.room.empty(), "no room code to join");
    // Create needs white or black; join and watch need exactly 2. A join with side 0 is malformed.
    check.require(hello.action == Action::create ? isSide(hello.side) : hello.side == Seat::watch,
                  "side not white or black on create, or not 2 otherwise");
    // An empty token asks for a new seat; otherwise it must be exactly 32 lowercase hex digits.
    check.require(hello.token.empty() || isToken(hello.token), "token not 32 lowercase hex digits");
    check.require(hello.action != Action::watch || hello.token.empty(), "token given to watch");
}

// The frame number is taken as it is; any u32 passes here.
void readFrame(WireReader& reader, Frame& frame, Check& check) {
    getU32(reader, frame.number);
    getBytes(reader, MAX_FRAME_INPUT, frame.input);
    check.require(!reader.failed, "truncated, or input too long");
}

void readText(WireReader& reader, std::string& text, Check& check) {
    getShortString(reader, MAX_TEXT, text);
    check.require(!reader.failed, "truncated, or text too long");
    check.require(isPrintable(text), "text not printable");
}

// Unlike HELLO's side, the seat here may be watch, and then the token must be empty.
void readWelcome(WireReader& reader, Welcome& welcome, Check& check) {
    readSeat(reader, welcome.seat);
    getShortString(reader, TOKEN_LENGTH, welcome.token);
    getShortString(reader, MAX_ROOM_CODE, welcome.room);
    readSeat(reader, welcome.hostSide);
    getShortString(reader, MAX_GAME_VERSION, welcome.gameVersion);
    getU32(reader, welcome.frames);
    check.require(!reader.failed, "truncated, or a string too long");
    check.require(isSeat(welcome.seat), "unknown seat");
    check.require(welcome.seat == Seat::watch ? welcome.token.empty() : isToken(welcome.token),
                  "token missing, malformed, or given to a spectator");
    check.require(isRoomCode(welcome.room), "room code not letters and digits");
    // isRoomCode accepts both cases, so this adds the relay's upper-case rule. Only the first
    // lowercase letter's call records a fault.
    for (char c : welcome.room) {
        check.require(!(c >= 'a' && c <= 'z'), "room code not upper case");
    }
    check.require(isSide(welcome.hostSide), "host side not white or black");
    check.require(!welcome.gameVersion.empty() && isPrintable(welcome.gameVersion),
                  "game version empty or not printable");
}

// Only reasons 1 to LAST_REFUSAL pass; 0 and anything above 15 are rejected.
void readRefused(WireReader& reader, Refused& refused, Check& check) {
    std::uint8_t reason = 0;
    getU8(reader, reason);
    check.require(!reader.failed, "truncated");
    check.require(reason >= 1 && reason <= LAST_REFUSAL, "unknown reason");
    refused.reason = static_cast<Refusal>(reason);
    readText(reader, refused.detail, check);
}

void readPeer(WireReader& reader, Peer& peer, Check& check) {
    readSeat(reader, peer.seat);
    std::uint8_t connected = 0xff;
    getU8(reader, connected);
    check.require(!reader.failed, "truncated");
    check.require(isSide(peer.seat), "peer seat not white or black");
    // Exactly 0 or 1; a 2 is rejected rather than read as true.
    check.require(connected <= 1, "connected not 0 or 1");
    peer.connected = connected == 1;
}

// Resets message and problem first, so a failed decode never leaves an earlier message's fields or
// fault behind.
bool decode(std::string_view bytes, bool fromRelay, Message& message, std::string& problem) {
    message = Message{};
    problem.clear();
    WireReader reader{bytes};
    std::uint8_t type = 0;
    // A zero-length input fails here, before any Check exists.
    if (!getU8(reader, type)) {
        problem = "empty message";
        return false;
    }
    Check check{problem};
    // Any byte is cast; the default branch below is what rejects unknown ones.
    message.type = static_cast<Type>(type);
    switch (message.type) {
        case Type::hello:
        case Type::frame:
        case Type::note:
            check.require(!fromRelay, "a game's message type from the relay");
            break;
        case Type::welcome:
        case Type::refused:
        case Type::relayedFrame:
        case Type::relayedNote:
        case Type::peer:
            check.require(fromRelay, "a relay's message type from a game");
            break;
        default:
            check.require(false, "unknown message type");
            break;
    }
    // Stops before reading fields, so only known types with the right direction reach the second
    // switch. That is why it needs no default.
    if (!check.ok) {
        return false;
    }
    switch (message.type) {
        case Type::hello:
            readHello(reader, message.hello, check);
            break;
        case Type::frame:
            readFrame(reader, message.frame, check);
            break;
        case Type::note:
            readText(reader, message.text, check);
            break;
        case Type::welcome:
            readWelcome(reader, message.welcome, check);
            break;
        case Type::refused:
            readRefused(reader, message.refused, check);
            break;
        case Type::relayedFrame:
            readSeat(reader, message.from);
            // The failed-read test comes first so a truncated sender reports the sender fault;
            // readFrame then adds nothing, because Check keeps the first fault.
            check.require(!reader.failed && isSide(message.from), "sender not white or black");
            readFrame(reader, message.frame, check);
            break;
        case Type::relayedNote:
            readSeat(reader, message.from);
            check.require(!reader.failed && isSeat(message.from), "unknown sender seat");
            readText(reader, message.text, check);
            break;
        case Type::peer:
            readPeer(reader, message.peer, check);
            break;
    }
    // Runs even after an earlier fault; the first fault's text stays.
    check.require(reader.rest.empty(), "bytes after the message");
    return check.ok;
}

}  // namespace

// Checks nothing: it trusts the message. The relayed forms write their sender byte and then fall
// through to the plain form's fields, the order decode reads them in.
std::string encode(const Message& message) {
    std::string out;
    putU8(out, static_cast<std::uint8_t>(message.type));
    switch (message.type) {
        case Type::hello: {
            const Hello& hello = message.hello;
            putU16(out, hello.protocol);
            putShortString(out, hello.gameVersion);
            putU32(out, hello.assetsDigest);
            putU8(out, static_cast<std::uint8_t>(hello.action));
            putShortString(out, hello.room);
            putU8(out, static_cast<std::uint8_t>(hello.side));
            putShortString(out, hello.token);
            break;
        }
        case Type::relayedFrame:
            putU8(out, static_cast<std::uint8_t>(message.from));
            [[fallthrough]];
        case Type::frame:
            putU32(out, message.frame.number);
            putBytes(out, message.frame.input);
            break;
        case Type::relayedNote:
            putU8(out, static_cast<std::uint8_t>(message.from));
            [[fallthrough]];
        case Type::note:
            putShortString(out, message.text);
            break;
        case Type::welcome: {
            const Welcome& welcome = message.welcome;
            putU8(out, static_cast<std::uint8_t>(welcome.seat));
            putShortString(out, welcome.token);
            putShortString(out, welcome.room);
            putU8(out, static_cast<std::uint8_t>(welcome.hostSide));
            putShortString(out, welcome.gameVersion);
            putU32(out, welcome.frames);
            break;
        }
        case Type::refused:
            putU8(out, static_cast<std::uint8_t>(message.refused.reason));
            putShortString(out, message.refused.detail);
            break;
        case Type::peer:
            putU8(out, static_cast<std::uint8_t>(message.peer.seat));
            putU8(out, message.peer.connected ? 1 : 0);
            break;
    }
    return out;
}

bool decodeFromGame(std::string_view bytes, Message& message, std::string& problem) {
    return decode(bytes, false, message, problem);
}

bool decodeFromRelay(std::string_view bytes, Message& message, std::string& problem) {
    return decode(bytes, true, message, problem);
}

// Reads only the type byte and the u16, so it can tell the version of a HELLO whose remaining
// fields would not decode under this protocol.
bool helloProtocol(std::string_view bytes, std::uint16_t& protocol) {
    WireReader reader{bytes};
    std::uint8_t type = 0;
    return getU8(reader, type) && type == static_cast<std::uint8_t>(Type::hello) &&
           getU16(reader, protocol);
}

const char* seatName(Seat seat) {
    switch (seat) {
        case Seat::white:
            return "white";
        case Seat::black:
            return "black";
        case Seat::watch:
            return "watch";
    }
    // Reached only for a byte outside the enum's three values.
    return "?";
}

const char* refusalName(Refusal reason) {
    switch (reason) {
        case Refusal::unknownRoom:
            return "unknown room";
        case Refusal::roomExists:
            return "room exists";
        case Refusal::full:
            return "full";
        case Refusal::wrongToken:
            return "wrong token";
        case Refusal::otherVersion:
            return "other version";
        case Refusal::tooBig:
            return "too big";
        case Refusal::tooFast:
            return "too fast";
        case Refusal::malformed:
            return "malformed";
        case Refusal::outOfOrder:
            return "out of order";
        case Refusal::tooManyRooms:
            return "too many rooms";
        case Refusal::tooManySpectators:
            return "too many spectators";
        case Refusal::logFull:
            return "log full";
        case Refusal::notAPlayer:
            return "not a player";
        case Refusal::replaced:
            return "replaced";
        case Refusal::busy:
            return "busy";
    }
    // Reached for 0 or any value above 15.
    return "?";
}

// Accepts upper and lower case; length 1 to MAX_ROOM_CODE (16).
bool isRoomCode(std::string_view text) {
    if (text.empty() || text.size() > MAX_ROOM_CODE) {
        return false;
    }
    for (char c : text) {
        if (!isLetterOrDigit(c)) {
            return false;
        }
    }
    return true;
}

// Upper-case hex letters fail: "A" is rejected, "a" accepted.
bool isToken(std::string_view text) {
    if (text.size() != TOKEN_LENGTH) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Space (0x20) through tilde (0x7e). Bytes 0x80 and up are rejected whether char is signed
// (negative, below 0x20) or unsigned (above 0x7e). An empty text passes.
bool isPrintable(std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

Message helloMessage(const Hello& hello) {
    Message message;
    message.type = Type::hello;
    message.hello = hello;
    return message;
}

Message frameMessage(std::uint32_t number, std::string_view input) {
    Message message;
    message.type = Type::frame;
    message.frame.number = number;
    message.frame.input = input;
    return message;
}

Message noteMessage(std::string_view text) {
    Message message;
    message.type = Type::note;
    message.text = text;
    return message;
}

Message welcomeMessage(const Welcome& welcome) {
    Message message;
    message.type = Type::welcome;
    message.welcome = welcome;
    return message;
}

Message refusedMessage(Refusal reason, std::string_view detail) {
    Message message;
    message.type = Type::refused;
    message.refused.reason = reason;
    // Cut to MAX_TEXT bytes so the detail fits readText's limit; printability is not enforced
    // here.
    message.refused.detail = detail.substr(0, MAX_TEXT);
    return message;
}

// Reuses frameMessage's fields, then retypes the message and adds the sender.
Message relayedFrameMessage(Seat from, std::uint32_t number, std::string_view input) {
    Message message = frameMessage(number, input);
    message.type = Type::relayedFrame;
    message.from = from;
    return message;
}

Message relayedNoteMessage(Seat from, std::string_view text) {
    Message message = noteMessage(text);
    message.type = Type::relayedNote;
    message.from = from;
    return message;
}

Message peerMessage(Seat seat, bool connected) {
    Message message;
    message.type = Type::peer;
    message.peer.seat = seat;
    message.peer.connected = connected;
    return message;
}

}  // namespace net
