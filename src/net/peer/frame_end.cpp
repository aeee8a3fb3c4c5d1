/*
 * Reads what the game's side needs from a finished frame's recorded lines and from players' text
 * notes, and builds the message for a frame this side drove. That message gets a `check` line on
 * every kCheckEvery-th frame.
 */
#include "net/peer/frame_end.h"

#include <cstdint>

#include "net/peer/frame_lines.h"
#include "record/state_checksum.h"

namespace net {

bool escapeAfterFrame(const std::string& lines, bool before) {
    bool down = before;
    // Only an `escape ` that starts a line counts, and the last one wins. "escape down" gives
    // true, any other such line gives false, and with none `before` comes back unchanged.
    for (std::size_t at = lines.find("escape "); at != std::string::npos;
         at = lines.find("escape ", at + 1)) {
        if (at == 0 || lines[at - 1] == '\n') {
            down = lines.compare(at, 11, "escape down") == 0;
        }
    }
    return down;
}

bool readNote(const std::string& text, std::string& word, int& frame) {
    const std::size_t space = text.find(' ');
    if (space == std::string::npos || space + 1 == text.size()) {
        return false;
    }
    frame = 0;
    // Only digits may follow the first space, so "need 12" gives "need" and 12, while "need 1 2"
    // or "need -3" fail. Refusing once frame passes 100000000 keeps frame * 10 + 9 within int.
    for (std::size_t i = space + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9' || frame > 100000000) {
            return false;
        }
        frame = frame * 10 + (text[i] - '0');
    }
    word = text.substr(0, space);
    return true;
}

Message drivenFrameMessage(int frame, const std::string& lines) {
    std::string input = lines;
    // Frame 120 carries a check line and frame 121 does not. The checksum is of the state as it
    // stands at this call.
    if (frame % kCheckEvery == 0) {
        input += checkLine(stateChecksum());
    }
    return frameMessage(static_cast<std::uint32_t>(frame), input);
}

}  // namespace net
