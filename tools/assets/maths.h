// The generator's own sine, cosine, exponential, power, arc tangent and hypotenuse. The system's
// maths libraries round these otherwise from one system to the next (glibc, mingw's, the web's
// musl), and the pictures and sounds must come out the same bytes everywhere: online play
// compares a digest of them, and the web page makes some of its files itself. These are
// computed in double precision with plain IEEE arithmetic only (+, -, *, /, sqrt, floor; the
// file is compiled without contracting into fused multiply-adds) and rounded once to float:
// the same bits on every system, and nearly always the correctly rounded result.
#pragma once

namespace maths {

float sin(float x);
float cos(float x);
float exp(float x);
// x to the power y; a negative x only with a whole y (the only powers the artwork takes).
float pow(float x, float y);
float atan2(float y, float x);
float hypot(float x, float y);

}  // namespace maths
