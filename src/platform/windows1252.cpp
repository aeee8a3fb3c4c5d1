// The game's texts are Windows-1252 byte strings; the font and the debugger output take UTF-8.
#include "platform/windows1252.h"

namespace plat::detail {

namespace {

// Writes one code point as UTF-8 in one, two or three bytes. Three are enough here because every
// input is a byte value or an entry of kWindows1252High, all below 0x10000. Example: 0xE9 gives
// 0xC0|3 and 0x80|0x29, the bytes C3 A9.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

std::string windows1252ToUtf8(const char* text) {
    std::string out;
    // A null text gives an empty string.
    if (text == nullptr) {
        return out;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        // Only bytes 0x80 to 0x9F take their code point from the table. Every other byte is its
        // own code point.
        if (byte >= 0x80 && byte < 0xA0) {
            appendUtf8(out, kWindows1252High[byte - 0x80]);
        } else {
            appendUtf8(out, byte);
        }
    }
    return out;
}

}  // namespace plat::detail
