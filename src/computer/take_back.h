// Taking back a move against the computer. Backspace or Ctrl+Z (or the runner's `takeback`) puts
// the game back, exactly, to the start of one of the player's turns, as if the frames since had
// never run, and the player plays again:
// - when the player has made a move in the turn under way (a capture, a step, a piece put down),
//   or the computer has the turn, or the game has ended since: to the start of the player's last
//   turn, the computer's reply, when it made one, taken back with it;
// - when nothing has moved since the player's turn began: to the start of the player's turn before
//   it, so that the player's last move and the computer's reply to it are taken back.
// With no such turn (the first of the game), nothing happens. A placement is a move like any
// other: in the first placement each piece the player puts down is a turn of its own.
//
// Exact by construction: at the start of each of the player's turns, between two frames (the first
// frame end of the turn with no button of the player's held: the button that started a new game
// is let go a frame or two later), the game's records (the GameState, the Board, the text buffer,
// the timer bank), a copy of the computer's Opponent (its history of positions included, so that
// its next reply is the one it would have made then), the hand's held-back records and the
// platform's mark (the mouse buffer, the frame count, the recording up to that frame) are kept; a
// take-back assigns them back. The recording is cut back to that frame, so that it holds the game
// as played after the take-back. The last kTurnsKept turns are kept; a new game or a loaded one
// forgets the turns of the one before. What is not the game's stays as it is: the window, whether
// the program is active, a sound playing, the files written (a game saved stays saved).
#pragma once

#include <memory>

namespace computer {

class Opponent;

// How many of the player's turn starts are kept: as many take-backs in a row.
inline constexpr int kTurnsKept = 10;

// From now on the starts of the player's turns against `opponent` (the side it does not play) are
// kept, and the take-back key takes back; nullptr: nothing is kept and the key does nothing. Each
// call forgets the turns kept so far.
void keepTurnsAgainst(const std::shared_ptr<Opponent>& opponent);
// After every frame (the platform's frame-end handler): keeps the moment when it starts a turn of
// the player's.
void noteFrameEnd();
// Takes back, as above. True when the game went back; false when there was nothing to take back.
// Only between two frames.
bool takeBack();
// How many turn starts are kept now (for tests and benchmarks).
int turnsKept();

}  // namespace computer
