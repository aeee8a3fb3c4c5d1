// What each side of a match, the game's and the runner's, does as a frame ends: Escape as the
// game now has it, and the message that carries a frame this side wrote (its recorded lines,
// with the state's checksum every kCheckEvery frames for the other side to compare).
#pragma once

#include <string>

#include "net/messages.h"

namespace net {

// Every kCheckEvery frames both sides compare the recorder's checksum of the state.
constexpr int kCheckEvery = 60;

// Whether Escape is down after a frame whose recorded lines are LINES: its last `escape` line
// says so; with none, as it was before (`before`).
bool escapeAfterFrame(const std::string& lines, bool before);

// A player's NOTE as the sides write them, "WORD F" ("need F", "done F", "wait F", "end F",
// "desync F"): false when the text is not a word, a space and a frame number.
bool readNote(const std::string& text, std::string& word, int& frame);

// The message that carries FRAME, written by this side, to the other: LINES, and on every
// kCheckEvery-th frame the state's checksum as it is now.
Message drivenFrameMessage(int frame, const std::string& lines);

}  // namespace net
