// Windows-1252, the code page of the game's texts: the code points of its bytes 0x80 to 0x9F.
// Every other byte is the code point of its own value (ASCII and Latin-1). The five bytes the code
// page leaves unassigned keep their own value, as the system's conversion does.
#pragma once

#include <string>

namespace plat {

inline constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

namespace detail {

// A Windows-1252 byte string as UTF-8 (every byte mapped; the five unassigned ones to the C1
// control characters of the same value, as the system's conversion does).
std::string windows1252ToUtf8(const char* text);

}  // namespace detail

}  // namespace plat
