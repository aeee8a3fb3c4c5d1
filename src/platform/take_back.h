// What the platform offers a take-back against the computer, beside the game's contract: the key
// that asks for one, the message loop's word that a frame is over, and the platform's side of the
// moment between two frames, kept to go back to.
//
// A take-back returns the game to the start of an earlier turn as if the frames since had never
// run. The game's records are the caller's to keep; the platform keeps the rest of that moment: the
// records waiting in the mouse buffer and whether the player's own are set aside, the back end's
// count of frames and its log of sounds (headless) or where its records have put the cursor (the
// web page), and, through the delivery watcher, the recording up to that frame. The window, the
// display, the sound device and the other objects stay as they are.
#pragma once

#include <functional>
#include <memory>

namespace plat {

// The take-back key: Backspace, or Ctrl+Z. Like F11 it is the platform's own, never the game's:
// the SDL back ends call the handler when the key goes down while the program is active and takes
// input, from the message loop's poll, that is between two frames. None by default.
void setTakeBackHandler(std::function<void()> handler);
// The key went down (the back ends call it): the handler runs now.
void takeBackKeyPressed();

// Called once the message loop is done with a frame, its recording included: what comes until the
// next frame starts is between frames. None by default.
void setFrameEndHandler(std::function<void()> handler);
// The message loop's call after every frame.
void frameEnded();

// The platform's side of one moment between two frames.
class BetweenFramesMark;
// Taken now. Cheap: a few records, a few numbers, and the delivery watcher's own mark.
std::shared_ptr<const BetweenFramesMark> markBetweenFrames();
// Puts the mouse buffer, the player's records' standing, the back end and the delivery watcher
// (when it is still the one the mark was taken with) back to where the mark found them.
void returnBetweenFrames(const BetweenFramesMark& mark);

}  // namespace plat
