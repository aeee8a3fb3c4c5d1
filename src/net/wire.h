// The bytes of the online protocol's messages: little-endian integers and length-prefixed
// strings, written into a growing string and read back with every length checked against what
// is left. No exception and no allocation beyond the strings read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace net {

void putU8(std::string& out, std::uint8_t value);
void putU16(std::string& out, std::uint16_t value);
void putU32(std::string& out, std::uint32_t value);
// A u16 length, then the bytes. The caller keeps `text` under 65,536 bytes.
void putShortString(std::string& out, std::string_view text);
// A u32 length, then the bytes.
void putBytes(std::string& out, std::string_view bytes);

// Reads a message front to back. Every read is false, and reads nothing, when the message has
// too few bytes left for it; `failed` then stays set, so a whole record can be read before
// looking.
struct WireReader {
    std::string_view rest;
    bool failed = false;
};

bool getU8(WireReader& reader, std::uint8_t& value);
bool getU16(WireReader& reader, std::uint16_t& value);
bool getU32(WireReader& reader, std::uint32_t& value);
// A u16-prefixed string of at most `maxLength` bytes (a longer length fails the read).
bool getShortString(WireReader& reader, std::size_t maxLength, std::string& text);
// A u32-prefixed block of at most `maxLength` bytes.
bool getBytes(WireReader& reader, std::size_t maxLength, std::string& bytes);

}  // namespace net
