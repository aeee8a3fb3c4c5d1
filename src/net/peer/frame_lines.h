// A frame's input as it travels between the two sides of a match: the recording's lines for the
// frame (`move DX DY`, `press`, `release`, `rpress`, `rrelease`, `escape down|up`, `put PATH DATA`)
// and, every 60 frames, `check HEX` with the state's checksum after it. Read from the network,
// they are untrusted: anything else, a malformed line, a file the game could not have read, or
// more records than the mouse's buffer holds refuses the whole frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace net {

struct FilePut {
    std::string path;  // "options.inf" or "sauv/NAME.SAV"
    std::string bytes;
};

struct FrameInput {
    std::vector<plat::MouseRecord> records;  // in the order the game took them
    int escape = -1;                         // the last `escape` line: 1 down, 0 up, -1 none
    std::vector<FilePut> puts;
    bool hasCheck = false;
    std::uint32_t check = 0;
};

// The most mouse records one frame can take (the game's buffer holds 32 between two frames).
constexpr std::size_t kMaxFrameRecords = 32;

// Reads a frame's lines. False, with the fault in `problem`, when they are not a frame's input.
bool readFrameInput(std::string_view lines, FrameInput& input, std::string& problem);

// Whether a path is one the game reads that changes it: `options.inf`, or `sauv/` then 0 to 5
// letters A to E then `.SAV`.
bool isGameFile(std::string_view path);

// The `check` line that goes after a frame's lines (the checksum is the recorder's).
std::string checkLine(std::uint32_t sum);

}  // namespace net
