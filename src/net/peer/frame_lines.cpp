/*
 * Parses and checks the text lines that carry one frame's input between the two sides. Each
 * newline-ended line is split into words and matched against the few shapes a frame may hold:
 * mouse records, Escape, file puts and one trailing checksum. Any line that fits none of them
 * makes readFrameInput refuse the whole frame and put a short quote of that line in `problem`.
 * isGameFile limits the paths a `put` may name, and checkLine writes the checksum line in the form
 * readHex accepts.
 */
#include "net/peer/frame_lines.h"

#include <cstdio>

#include "record/base64.h"

namespace net {

namespace {

// The value a button record carries when pressed; a release carries 0.
constexpr std::int32_t kButtonDown = 0x80;

// Splits on each single space and keeps empty words, so an empty line still yields one word and
// w[0] always exists. For example, "move  1" gives "move", "" and "1".
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? line.size() : space;
        out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A decimal integer as the recorder writes it: an optional minus, 1 to 10 digits, 32 bits.
bool readNumber(std::string_view word, std::int32_t& value) {
    const bool negative = !word.empty() && word[0] == '-';
    if (negative) {
        word.remove_prefix(1);
    }
    if (word.empty() || word.size() > 10) {
        return false;
    }
    // Ten digits fit in 64 bits (at most 9999999999), so the range test after the loop is what
    // refuses overflow. "-2147483648" passes, while "2147483648" and "+5" fail.
    std::int64_t magnitude = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (c - '0');
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) {
        return false;
    }
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

// Exactly 8 lowercase hex digits, as checkLine writes them with %08x. "00ABCDEF" is refused for
// its capitals.
bool readHex(std::string_view word, std::uint32_t& value) {
    if (word.size() != 8) {
        return false;
    }
    value = 0;
    for (const char c : word) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) {
            return false;
        }
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// Quotes at most the first 60 characters of the line. It returns false so callers can return it
// directly.
bool refuse(std::string& problem, std::string_view line, const char* why) {
    problem = std::string(why) + ": '" + std::string(line.substr(0, 60)) + "'";
    return false;
}

// Adds what one line means to `input`. A line of the wrong word count or an unknown word falls
// through to the refusal at the end.
bool readLine(std::string_view line, FrameInput& input, std::string& problem) {
    const std::vector<std::string_view> w = words(line);
    const std::string_view name = w[0];
    const auto button = [&](std::uint32_t offset, bool down) {
        input.records.push_back(plat::MouseRecord{offset, down ? kButtonDown : 0});
        return true;
    };
    if (name == "move" && w.size() == 3) {
        std::int32_t dx = 0;
        std::int32_t dy = 0;
        if (!readNumber(w[1], dx) || !readNumber(w[2], dy)) {
            return refuse(problem, line, "a move that is not two numbers");
        }
        // As the runner plays a move: a zero does not move.
        if (dx != 0) {
            input.records.push_back(plat::MouseRecord{plat::kMouseOffsetX, dx});
        }
        if (dy != 0) {
            input.records.push_back(plat::MouseRecord{plat::kMouseOffsetY, dy});
        }
        return true;
    }
    // Button words take no arguments, so "press 1" is refused.
    if (w.size() == 1) {
        if (name == "press" || name == "release") {
            return button(plat::kMouseOffsetButton0, name == "press");
        }
        if (name == "rpress" || name == "rrelease") {
            return button(plat::kMouseOffsetButton1, name == "rpress");
        }
    }
    if (name == "escape" && w.size() == 2 && (w[1] == "down" || w[1] == "up")) {
        // A later escape line overwrites an earlier one within the same frame.
        input.escape = w[1] == "down" ? 1 : 0;
        return true;
    }
    if (name == "put" && w.size() == 3) {
        FilePut put;
        put.path = std::string(w[1]);
        if (!isGameFile(put.path)) {
            return refuse(problem, line, "a file the game does not read");
        }
        // A DATA of "-" leaves bytes empty, so the file is written with nothing in it.
        if (w[2] != "-" && !decodeBase64(w[2], put.bytes)) {
            return refuse(problem, line, "a file that is not Base64");
        }
        input.puts.push_back(std::move(put));
        return true;
    }
    // Only one check per frame is read here.
    if (name == "check" && w.size() == 2 && !input.hasCheck) {
        if (!readHex(w[1], input.check)) {
            return refuse(problem, line, "a check that is not 8 hex digits");
        }
        input.hasCheck = true;
        return true;
    }
    return refuse(problem, line, "not a line of a frame's input");
}

}  // namespace

// Resets `input` first, so a frame never inherits a previous frame's contents. An empty `lines` is
// a valid frame with no input.
bool readFrameInput(std::string_view lines, FrameInput& input, std::string& problem) {
    input = FrameInput{};
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        if (end == std::string_view::npos) {
            return refuse(problem, lines, "a line without its end");
        }
        // The check must be the frame's last line; any line after it refuses the frame.
        if (input.hasCheck) {
            return refuse(problem, lines, "input after the check");
        }
        if (!readLine(lines.substr(0, end), input, problem)) {
            return false;
        }
        lines.remove_prefix(end + 1);
    }
    // Counted after all lines because a move may add two records. For example, 20 "move 1 1" lines
    // make 40 records, more than 32.
    if (input.records.size() > kMaxFrameRecords) {
        problem = "more mouse records than a frame can take";
        return false;
    }
    return true;
}

// The name between "sauv/" (5 characters) and ".SAV" (4 characters) may hold only the capitals A
// to E. "sauv/ABE.SAV" passes, while "sauv/abe.SAV" and "sauv/F.SAV" fail.
bool isGameFile(std::string_view path) {
    if (path == "options.inf") {
        return true;
    }
    constexpr std::string_view folder = "sauv/";
    constexpr std::string_view extension = ".SAV";
    if (path.size() < folder.size() + extension.size() || path.substr(0, 5) != folder ||
        path.substr(path.size() - 4) != extension) {
        return false;
    }
    const std::string_view name = path.substr(5, path.size() - 9);
    if (name.size() > 5) {
        return false;
    }
    for (const char c : name) {
        if (c < 'A' || c > 'E') {
            return false;
        }
    }
    return true;
}

// "check " plus 8 digits, a newline and the terminator take 16 bytes, well under 32.
std::string checkLine(std::uint32_t sum) {
    char line[32];
    std::snprintf(line, sizeof line, "check %08x\n", sum);
    return line;
}

}  // namespace net
