// What online play asks of the desktop's loop: holding the next frame until the other side's input
// for it is there, the other side's Escape in place of the key, and running frames as fast as
// they come while catching up. None of it is part of the game's contract: the back end's message
// poll asks the gate, the keyboard read takes the override, the presenter and the sound look at
// the fast-forward.
#pragma once

#include <functional>

namespace plat {

// Asked by the back end's message poll whenever no system event waits: whether the next frame
// may run now. While it says no, the poll waits for window events a few milliseconds at a time
// and asks again, so the window stays responsive; an inactive program that waits for messages
// asks it too (its answer unused), so that the gate's connection keeps being served. Empty
// (the default): frames run as ever.
using FrameGate = std::function<bool()>;
void setFrameGate(FrameGate gate);
// Asks the gate: true when there is none.
bool frameGateOpen();
bool hasFrameGate();

// Escape as the game's keyboard reads find it, whatever the key: 1 down, 0 up; -1 (the default)
// the key itself. A key used while the override holds is taken and dropped.
void setEscapeOverride(int escape);
int escapeOverride();

// While on, the back end shows no picture, keeps no pace and plays no sound: frames run as fast
// as the game computes them. The game draws its whole picture every frame, so the first frame
// shown after is whole.
void setFastForward(bool on);
bool fastForward();

}  // namespace plat
