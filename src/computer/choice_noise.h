// The computer's randomness: a number from the seed and what is being chosen, the same every
// time, so that the same position, level and seed always give the same play.
#pragma once

#include <cstdint>

namespace computer {

std::uint64_t choiceNoise(std::uint64_t seed, std::uint64_t a, std::uint64_t b);

}  // namespace computer
