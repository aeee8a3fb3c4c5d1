// A networked run: the script as one player's hand (or a spectator's eyes) in an online match
// through gorvendal-relay. Each frame is written by one side (net/peer/driver_rule.h): this side
// runs the frames it writes at once and sends their input, and runs the other side's as their
// input arrives. A runner that joins late runs the room's log first, then its script.
//
// Ends, as its last line on `out`: `end F` (status 0) at the match's end frame F or when the game
// ended; `lost F` (4) when the relay stays gone or the other seat stays empty for 30 seconds (a
// connection that drops is made again meanwhile, the seat taken back with its token);
// `desync F` (5) when the two sides' checksums differ or the other side's input cannot be taken;
// `refused REASON` (6) when the relay refuses the seat.
#pragma once

#include <cstdio>
#include <vector>

#include "kit/script.h"
#include "online/match_options.h"

namespace online {

int runMatch(const MatchOptions& options, const std::vector<kit::Command>& commands, std::FILE* out,
             std::FILE* err);

}  // namespace online
