// The mouse and the keyboard, read once per frame.
#pragma once

// The cursor's hot spot stays strictly inside these bounds: 1..779 and 1..579.
inline constexpr int kCursorLimitX = 780;
inline constexpr int kCursorLimitY = 580;

void setUpInputDevices();
void pollMouse();
void pollKeyboard();
