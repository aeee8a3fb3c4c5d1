/*
 * Writes and reads the protocol's little-endian integers and length-prefixed strings. The put
 * functions append to a growing string; the get functions consume from the front of a WireReader's
 * rest. Every get goes through take, so one short read marks the reader failed and makes every
 * later read fail too.
 */
#include "net/wire.h"

namespace net {
namespace {

// Nothing is consumed on a short read. Once failed is set, later reads fail even when bytes
// remain, so a caller can read a whole record and check once at the end.
bool take(WireReader& reader, std::size_t count, std::string_view& bytes) {
    if (reader.failed || reader.rest.size() < count) {
        reader.failed = true;
        return false;
    }
    bytes = reader.rest.substr(0, count);
    reader.rest.remove_prefix(count);
    return true;
}

// Builds from the last byte to the first. For the bytes 0x01 0x02 this gives 0x0201, which is 513.
std::uint32_t littleEndian(std::string_view bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = bytes.size(); i > 0; --i) {
        value = (value << 8) | static_cast<std::uint8_t>(bytes[i - 1]);
    }
    return value;
}

}  // namespace

void putU8(std::string& out, std::uint8_t value) {
    out.push_back(static_cast<char>(value));
}

void putU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

void putU32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

void putShortString(std::string& out, std::string_view text) {
    putU16(out, static_cast<std::uint16_t>(text.size()));
    out.append(text);
}

void putBytes(std::string& out, std::string_view bytes) {
    putU32(out, static_cast<std::uint32_t>(bytes.size()));
    out.append(bytes);
}

bool getU8(WireReader& reader, std::uint8_t& value) {
    std::string_view bytes;
    if (!take(reader, 1, bytes)) {
        return false;
    }
    value = static_cast<std::uint8_t>(bytes[0]);
    return true;
}

bool getU16(WireReader& reader, std::uint16_t& value) {
    std::string_view bytes;
    if (!take(reader, 2, bytes)) {
        return false;
    }
    value = static_cast<std::uint16_t>(littleEndian(bytes));
    return true;
}

bool getU32(WireReader& reader, std::uint32_t& value) {
    std::string_view bytes;
    if (!take(reader, 4, bytes)) {
        return false;
    }
    value = littleEndian(bytes);
    return true;
}

bool getShortString(WireReader& reader, std::size_t maxLength, std::string& text) {
    std::uint16_t length = 0;
    std::string_view bytes;
    // The length is checked against maxLength before the bytes are taken, so an oversized prefix
    // fails without reading its body. Failed is set here too, because take was never reached in
    // that case.
    if (!getU16(reader, length) || length > maxLength || !take(reader, length, bytes)) {
        reader.failed = true;
        return false;
    }
    text.assign(bytes);
    return true;
}

bool getBytes(WireReader& reader, std::size_t maxLength, std::string& bytes) {
    std::uint32_t length = 0;
    std::string_view taken;
    // A length of zero yields an empty block and succeeds.
    if (!getU32(reader, length) || length > maxLength || !take(reader, length, taken)) {
        reader.failed = true;
        return false;
    }
    bytes.assign(taken);
    return true;
}

}  // namespace net
