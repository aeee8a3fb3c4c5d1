// The game's texts are Windows-1252 byte strings; the source is UTF-8. A text written with the
// suffix _cp1252 is readable in the source and made into Windows-1252 by the compiler:
// "Pion sélectionné"_cp1252 is the byte string "Pion s\xE9lectionn\xE9". A character that the
// code page lacks, or a literal that is not UTF-8, stops the build at that literal.
#pragma once

#include <array>
#include <cstddef>

#include "platform/windows1252.h"

namespace windows1252 {

// A string literal as a template argument: its bytes, the closing zero included.
template <std::size_t N>
struct Literal {
    char bytes[N]{};
    constexpr Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            bytes[i] = text[i];
        }
    }
};

// One UTF-8 sequence of `text` at `at`: its code point, and where the next one starts.
struct Decoded {
    char32_t code;
    std::size_t next;
};

template <std::size_t N>
constexpr Decoded decodeAt(const Literal<N>& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text.bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
        return {lead, at + 1};
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else {
        throw "not UTF-8, or a character beyond Windows-1252";
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= N || (byte(at + i) & 0xC0) != 0x80) {
            throw "not UTF-8";
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // The shortest form only, and no surrogate.
    if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
        throw "not UTF-8";
    }
    return {code, at + length};
}

// The byte of a code point in Windows-1252.
constexpr char byteOf(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);
    }
    for (std::size_t i = 0; i < 32; ++i) {
        if (plat::kWindows1252High[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    throw "a character that Windows-1252 lacks";
}

template <Literal Text>
constexpr std::size_t encodedSize() {
    std::size_t size = 0;
    for (std::size_t at = 0; at < sizeof Text.bytes; at = decodeAt(Text, at).next) {
        ++size;
    }
    return size;
}

template <Literal Text>
constexpr std::array<char, encodedSize<Text>()> encode() {
    std::array<char, encodedSize<Text>()> out{};
    std::size_t size = 0;
    for (std::size_t at = 0; at < sizeof Text.bytes;) {
        const Decoded decoded = decodeAt(Text, at);
        out[size++] = byteOf(decoded.code);
        at = decoded.next;
    }
    return out;
}

// The text's bytes, in static storage.
template <Literal Text>
inline constexpr std::array<char, encodedSize<Text>()> encoded = encode<Text>();

}  // namespace windows1252

template <windows1252::Literal Text>
constexpr const char* operator""_cp1252() {
    return windows1252::encoded<Text>.data();
}
