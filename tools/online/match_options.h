// The command line of a networked run of gorvendal-replay: `--relay ADDRESS --room CODE
// --seat SIDE [--create] [--token FILE] [--record FILE] SCRIPT`.
#pragma once

#include <string>
#include <vector>

#include "kit/script.h"
#include "net/messages.h"

namespace online {

struct MatchOptions {
    std::string relay;
    std::string room;
    net::Seat seat = net::Seat::white;  // the host's side with --create, this runner's without
    bool create = false;
    std::string tokenFile;
    std::string recordFile;
    std::string script;
};

// Whether the command line asks for a networked run (it has --relay).
bool wantsMatch(int argc, char** argv);
// False, with what is wrong in `problem`, on a missing or unknown option or value.
bool parseMatchOptions(int argc, char** argv, MatchOptions& options, std::string& problem);
// Whether the script may play in a networked run from this seat: false with the line and the
// reason for the first command it may not hold.
bool checkMatchScript(const std::vector<kit::Command>& commands, net::Seat seat, bool create,
                      kit::ScriptError& error);

}  // namespace online
