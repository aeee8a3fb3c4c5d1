/*
 * Turns the command line of a networked run into MatchOptions and vets the parsed script against
 * the chosen seat. wantsMatch only looks for a `--relay` word, so the caller can pick this path
 * before any parsing. parseMatchOptions fills the options and rejects bad values. checkMatchScript
 * then walks the commands with the parsed seat. The checks stop at the first problem and report it
 * through the `problem` or `error` out-parameter.
 */
#include "online/match_options.h"

#include <cstring>

namespace online {

bool wantsMatch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // The word counts wherever it stands, even in a value's place, such as a script named
        // `--relay`.
        if (std::strcmp(argv[i], "--relay") == 0) {
            return true;
        }
    }
    return false;
}

bool parseMatchOptions(int argc, char** argv, MatchOptions& options, std::string& problem) {
    bool seatGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--create") {
            options.create = true;
            continue;
        }
        const bool valued = name == "--relay" || name == "--room" || name == "--seat" ||
                            name == "--token" || name == "--record";
        if (!valued) {
            // A bare word is the script. A second one, or any unknown word beginning with `--`, is
            // refused, so `a.txt b.txt` fails on `b.txt`.
            if (name.rfind("--", 0) == 0 || !options.script.empty()) {
                problem = "unexpected argument " + name;
                return false;
            }
            options.script = name;
            continue;
        }
        // A valued option that ends the line has nothing to read, so it fails rather than reading
        // past argv.
        if (i + 1 >= argc) {
            problem = name + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (name == "--relay") {
            options.relay = value;
        } else if (name == "--room") {
            if (!net::isRoomCode(value)) {
                problem = "--room: a code is 1 to 16 letters and digits";
                return false;
            }
            options.room = value;
        } else if (name == "--seat") {
            if (value == "white" || value == "black" || value == "watch") {
                options.seat = value == "white"   ? net::Seat::white
                               : value == "black" ? net::Seat::black
                                                  : net::Seat::watch;
                // The seat needs its own flag because MatchOptions already defaults it to white,
                // so a missing `--seat` could not be told apart otherwise.
                seatGiven = true;
            } else {
                problem = "--seat: white, black or watch";
                return false;
            }
        } else if (name == "--token") {
            options.tokenFile = value;
        } else {
            options.recordFile = value;
        }
    }
    // `--token`, `--record` and `--create` stay optional.
    if (options.relay.empty() || options.room.empty() || !seatGiven || options.script.empty()) {
        problem = "--relay, --room, --seat and a script are needed";
        return false;
    }
    if (options.create && options.seat == net::Seat::watch) {
        problem = "--create: the host's seat is white or black";
        return false;
    }
    return true;
}

bool checkMatchScript(const std::vector<kit::Command>& commands, net::Seat seat, bool,
                      kit::ScriptError& error) {
    for (const kit::Command& command : commands) {
        const char* why = nullptr;
        switch (command.kind) {
            case kit::CommandKind::Frame:
            case kit::CommandKind::Dump:
            case kit::CommandKind::Shot:
                break;
            case kit::CommandKind::Put:
            case kit::CommandKind::FocusOut:
            case kit::CommandKind::FocusIn:
            case kit::CommandKind::Close:
            case kit::CommandKind::LoseSurfaces:
                why = "not in a networked run";
                break;
            case kit::CommandKind::Computer:
                // `command.a` is compared with the seat's integer value, so a player may hand over
                // only their own side.
                if (seat == net::Seat::watch || command.a != static_cast<int>(seat)) {
                    why = "computer: only for this player's own side";
                }
                break;
            // Every other command kind passes for a player but not for a spectator.
            default:
                if (seat == net::Seat::watch) {
                    why = "a spectator's script has only frame, dump and shot";
                }
                break;
        }
        // Only the first offending command is reported, with its script line.
        if (why != nullptr) {
            error.line = command.line;
            error.message = why;
            return false;
        }
    }
    return true;
}

}  // namespace online
