/*
 * Turns script text into Commands line by line. Each line is split into words; the first is looked
 * up in kCommands, the number of the rest is checked against that entry's bounds, and its reader
 * fills the command's fields. Blank lines and lines whose first word starts with # are skipped.
 * The first bad line stops the parse with its number and message in ScriptError; once every line
 * is read, take-backs are checked against the computer commands before them.
 */
#include "kit/script.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <span>

#include "record/base64.h"

namespace kit {
namespace {

// Only spaces and tabs separate words; runs of them, and leading or trailing ones, give no empty
// words, so "  move 1\t2 " yields move, 1 and 2.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// A decimal integer with an optional sign that fits in 32 bits.
bool parseNumber(std::string_view word, std::int32_t& value) {
    if (word.empty()) {
        return false;
    }
    bool negative = false;
    std::size_t i = 0;
    if (word[0] == '+' || word[0] == '-') {
        negative = word[0] == '-';
        i = 1;
    }
    if (i == word.size()) {
        return false;
    }
    // An int64 accumulator lets the digits be checked against the 32-bit range without
    // overflowing.
    std::int64_t magnitude = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (word[i] - '0');
        // Capping at one past INT32_MAX keeps -2147483648 acceptable while stopping any longer run
        // of digits before the accumulator could overflow.
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
            return false;
        }
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // +2147483648 gets through the loop but is refused here; -2147483648 is the one value of that
    // magnitude that fits.
    if (signedValue > std::numeric_limits<std::int32_t>::max() ||
        signedValue < std::numeric_limits<std::int32_t>::min()) {
        return false;
    }
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

// Exactly eight hexadecimal digits.
bool parseHex(std::string_view word, std::uint32_t& value) {
    if (word.size() != 8) {
        return false;
    }
    value = 0;
    for (const char c : word) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        // Digits are shifted in from the most significant end, so "00000a1F" gives 0xA1F.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// Returns false so that a caller can report and bail out in one statement.
bool fail(ScriptError& error, int line, std::string message) {
    error.line = line;
    error.message = std::move(message);
    return false;
}

// A command's words after its name.
using Arguments = std::span<const std::string_view>;

// Reads a command's arguments (already counted) into it: false with what is wrong with them.
using ReadArguments = bool (*)(Arguments arguments, Command& command, std::string& problem);

// The argument that picks one of two commands (escape down/up, focus out/in).
bool readChoice(std::string_view word, std::string_view first, CommandKind firstKind,
                std::string_view second, CommandKind secondKind, Command& command,
                std::string& problem) {
    // The chosen kind replaces the one the table gave.
    if (word == first) {
        command.kind = firstKind;
    } else if (word == second) {
        command.kind = secondKind;
    } else {
        problem = "expected " + std::string(first) + " or " + std::string(second) + ", not '" +
                  std::string(word) + "'";
        return false;
    }
    return true;
}

bool readMove(Arguments arguments, Command& command, std::string& problem) {
    if (!parseNumber(arguments[0], command.a) || !parseNumber(arguments[1], command.b)) {
        problem = "DX and DY must be 32-bit integers";
        return false;
    }
    return true;
}

bool readEscape(Arguments arguments, Command& command, std::string& problem) {
    return readChoice(arguments[0], "down", CommandKind::EscapeDown, "up", CommandKind::EscapeUp,
                      command, problem);
}

bool readFocus(Arguments arguments, Command& command, std::string& problem) {
    return readChoice(arguments[0], "out", CommandKind::FocusOut, "in", CommandKind::FocusIn,
                      command, problem);
}

bool readFrames(Arguments arguments, Command& command, std::string& problem) {
    // With no argument a frame command means one frame; 0 is accepted and negatives are refused.
    command.a = 1;
    if (!arguments.empty() && (!parseNumber(arguments[0], command.a) || command.a < 0)) {
        problem = "N must be an integer of 0 or more";
        return false;
    }
    return true;
}

// Any word is taken as a path, so there is never a problem to report.
bool readPath(Arguments arguments, Command& command, std::string&) {
    command.path = std::string(arguments[0]);
    return true;
}

bool readComputer(Arguments arguments, Command& command, std::string& problem) {
    const std::string_view side = arguments[0];
    const std::string_view level = arguments[1];
    if (side != "white" && side != "black") {
        problem = "SIDE must be white or black";
        return false;
    }
    if (level.size() != 1 || level[0] < '0' || level[0] > '3') {
        problem = "LEVEL must be 0, 1, 2 or 3";
        return false;
    }
    // "computer black 2" gives a = 1 and b = 2; level 0 is accepted and is what checkTakeBacks
    // treats as no computer playing.
    command.a = side == "white" ? 0 : 1;
    command.b = level[0] - '0';
    return true;
}

bool readPut(Arguments arguments, Command& command, std::string& problem) {
    // "-" leaves data empty; the path is stored only once the data is accepted.
    if (arguments[1] != "-" && !decodeBase64(arguments[1], command.data)) {
        problem = "DATA must be Base64 with padding, or - for nothing";
        return false;
    }
    command.path = std::string(arguments[0]);
    return true;
}

bool readCheck(Arguments arguments, Command& command, std::string& problem) {
    if (!parseHex(arguments[0], command.sum)) {
        problem = "HEX must be 8 hexadecimal digits";
        return false;
    }
    return true;
}

// A command of the script: its name, how many arguments it takes, what it makes.
struct CommandSyntax {
    std::string_view name;
    std::size_t fewestArguments;
    std::size_t mostArguments;
    CommandKind kind;              // the kind, unless its arguments choose another
    ReadArguments read = nullptr;  // none for a command without arguments
};

// Looked up by exact name, first match wins. A command with no reader keeps the kind shown here;
// escape and focus entries give only a default that their readers overwrite.
constexpr CommandSyntax kCommands[] = {
    {"move", 2, 2, CommandKind::Move, readMove},
    {"press", 0, 0, CommandKind::Press},
    {"release", 0, 0, CommandKind::Release},
    {"rpress", 0, 0, CommandKind::RightPress},
    {"rrelease", 0, 0, CommandKind::RightRelease},
    {"escape", 1, 1, CommandKind::EscapeDown, readEscape},
    {"focus", 1, 1, CommandKind::FocusOut, readFocus},
    {"frame", 0, 1, CommandKind::Frame, readFrames},
    {"close", 0, 0, CommandKind::Close},
    {"lose-surfaces", 0, 0, CommandKind::LoseSurfaces},
    {"dump", 1, 1, CommandKind::Dump, readPath},
    {"shot", 1, 1, CommandKind::Shot, readPath},
    {"computer", 2, 2, CommandKind::Computer, readComputer},
    {"put", 2, 2, CommandKind::Put, readPut},
    {"check", 1, 1, CommandKind::Check, readCheck},
    {"takeback", 0, 0, CommandKind::TakeBack},
};

// A take-back is the player's against the computer: the script must have the computer play one
// side there (one `computer` command at most plays at a time, so never both).
bool checkTakeBacks(const std::vector<Command>& commands, ScriptError& error) {
    // Walks the commands in script order, so only the latest computer command counts: "computer
    // white 2", then "computer white 0", then "takeback" fails, since level 0 turns the computer
    // off.
    bool computerPlays = false;
    for (const Command& command : commands) {
        if (command.kind == CommandKind::Computer) {
            computerPlays = command.b > 0;
        } else if (command.kind == CommandKind::TakeBack && !computerPlays) {
            return fail(error, command.line, "takeback: no computer plays a side here");
        }
    }
    return true;
}

bool parseLine(std::string_view line, int number, std::vector<Command>& commands,
               ScriptError& error) {
    const std::vector<std::string_view> words = splitWords(line);
    // splitWords never yields an empty word, so words[0][0] exists. Only a whole line can be a
    // comment: in "frame # x" the # is an argument, and the line fails for too many arguments.
    if (words.empty() || words[0][0] == '#') {
        return true;
    }
    const std::string_view name = words[0];
    const auto syntax =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [&](const CommandSyntax& known) { return known.name == name; });
    if (syntax == std::end(kCommands)) {
        return fail(error, number, "unknown command '" + std::string(name) + "'");
    }
    // The words after the command's name.
    const Arguments arguments = Arguments(words).subspan(1);
    // Counts are checked before the reader runs, so a reader may index its arguments up to the
    // entry's fewest count without checking; readFrames tests for emptiness because frame takes
    // none at least.
    if (arguments.size() < syntax->fewestArguments) {
        return fail(error, number, std::string(name) + ": missing argument");
    }
    if (arguments.size() > syntax->mostArguments) {
        return fail(error, number, std::string(name) + ": extra argument");
    }
    Command command;
    // Kept so that a failure while the script runs can name its line.
    command.line = number;
    command.kind = syntax->kind;
    std::string problem;
    if (syntax->read != nullptr && !syntax->read(arguments, command, problem)) {
        return fail(error, number, std::string(name) + ": " + problem);
    }
    commands.push_back(std::move(command));
    return true;
}

}  // namespace

bool parseScript(std::string_view text, std::vector<Command>& commands, ScriptError& error) {
    // Cleared first so the result holds this script only; after a failure it holds the commands
    // parsed before the bad line.
    commands.clear();
    int number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline is still parsed; text ending in "\n" gives no extra empty
        // line, since the loop stops when start reaches the end.
        const bool last = end == std::string_view::npos;
        if (last) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // Lines ending in CRLF parse the same as LF ones.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // Numbering starts at 1 and counts blank and comment lines, so messages match the line in
        // an editor.
        ++number;
        if (!parseLine(line, number, commands, error)) {
            return false;
        }
        start = end + 1;
    }
    // Runs only once every line has parsed, so a syntax error anywhere is reported before a
    // take-back problem.
    return checkTakeBacks(commands, error);
}

}  // namespace kit
