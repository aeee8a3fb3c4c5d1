// The script of a headless run (gorvendal-replay, the soak): parsed and checked whole before
// anything runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum class CommandKind {
    Move,
    Press,
    Release,
    RightPress,
    RightRelease,
    EscapeDown,
    EscapeUp,
    Frame,
    FocusOut,
    FocusIn,
    Close,
    LoseSurfaces,
    Dump,
    Shot,
    Computer,
    Put,
    Check,
    TakeBack,
};

struct Command {
    CommandKind kind = CommandKind::Frame;
    int line = 0;
    std::int32_t a = 0;     // move DX, frame N, computer SIDE (0 white, 1 black)
    std::int32_t b = 0;     // move DY, computer LEVEL
    std::string path;       // dump, shot, put
    std::string data;       // put: the file's bytes
    std::uint32_t sum = 0;  // check
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// Parses a whole script. False with the first error (its line and message) when any line is
// not a valid command.
bool parseScript(std::string_view text, std::vector<Command>& commands, ScriptError& error);

}  // namespace kit
