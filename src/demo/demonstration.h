// The guided demonstration: a scripted position and four lessons played by the program.
#pragma once

#include "platform/platform.h"

// The OK button that starts each lesson, in the top-right corner (right and bottom excluded).
inline constexpr plat::Rect kDemoOkBox{720, 0, 800, 40};

void startDemonstration();
void updateDemonstration();
