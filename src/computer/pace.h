// The pace of the computer's hand: how long each glide of the cursor takes and how long it rests
// on a point before it clicks. A glide takes the same number of frames whatever its length,
// eased at both ends, so the eye can follow it to where it stops.
#pragma once

#include <string>

namespace computer {

struct HandPace {
    int glideFrames;  // frames from the start of a glide to its end
    int restFrames;   // frames at the point before the press
};

// At 60 frames a second, a move of a level-1 piece (a glide, a rest and a click to select it, the
// same to its square) takes about 2.2 s slow, 1.5 s normal and 0.8 s fast.
inline constexpr HandPace kSlowPace{40, 24};
inline constexpr HandPace kNormalPace{27, 15};
inline constexpr HandPace kFastPace{15, 7};

// "slow", "normal" or "fast"; false, leaving `pace` alone, for any other name.
bool paceByName(const std::string& name, HandPace& pace);

// Where an eased glide of `glideFrames` frames over `distance` pixels along one axis has gone
// after `frame` frames (0 to glideFrames): slow at the start and the end, fastest halfway.
int glideOffset(int distance, int frame, int glideFrames);

}  // namespace computer
