/*
 * Converts between bytes and standard Base64 text, with '+', '/' and '=' padding. encodeBase64
 * turns each three bytes into four six-bit digits and pads a tail of one or two bytes.
 * decodeBase64 accepts only a length that is a multiple of four, with padding in the last group
 * only.
 */
#include "record/base64.h"

#include <cstdint>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

}  // namespace

std::string encodeBase64(std::string_view bytes) {
    std::string text;
    // Four characters for each started group of three bytes: 5 bytes reserve (7 / 3) * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16 |
                                    static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                                    static_cast<std::uint8_t>(bytes[i + 2]);
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 63];
        text += kAlphabet[(group >> 6) & 63];
        text += kAlphabet[group & 63];
    }
    // A one-byte tail gives two digits and "==". A two-byte tail gives three digits and "=".
    // Example: "M" (0x4D) gives digits 19 and 16, so "TQ==".
    const std::size_t left = bytes.size() - i;
    if (left > 0) {
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (left == 2) {
            group |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
        }
        text += kAlphabet[group >> 18];
        text += kAlphabet[(group >> 12) & 63];
        text += left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

bool decodeBase64(std::string_view text, std::string& bytes) {
    bytes.clear();
    // The empty text passes and decodes to no bytes.
    if (text.size() % 4 != 0) {
        return false;
    }
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        // '=' counts as padding only in the final group. Anywhere else valueOf returns -1 and
        // decoding fails.
        if (last && text[i + 3] == '=') {
            padding = text[i + 2] == '=' ? 2 : 1;
        }
        std::uint32_t group = 0;
        for (int k = 0; k < 4; ++k) {
            int value = 0;
            if (k < 4 - padding) {
                value = valueOf(text[i + k]);
                if (value < 0) {
                    return false;
                }
            }
            group = group << 6 | static_cast<std::uint32_t>(value);
        }
        bytes += static_cast<char>(group >> 16);
        if (padding == 2) {
            // Leftover bits must be zero, so "TR==" is refused while "TQ==" gives 0x4D. On any
            // failure, bytes keeps the groups decoded before it.
            if ((group & 0xFFFF) != 0) {
                return false;
            }
            continue;
        }
        bytes += static_cast<char>((group >> 8) & 0xFF);
        if (padding == 1) {
            if ((group & 0xFF) != 0) {
                return false;
            }
            continue;
        }
        bytes += static_cast<char>(group & 0xFF);
    }
    return true;
}
