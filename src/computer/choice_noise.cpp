/*
 * Mixes the seed and both chosen values by xor, shifts and multiplications into one 64-bit number;
 * equal inputs always give equal output.
 */
#include "computer/choice_noise.h"

namespace computer {

std::uint64_t choiceNoise(std::uint64_t seed, std::uint64_t a, std::uint64_t b) {
    std::uint64_t value = seed ^ (a * 0x9E3779B97F4A7C15ull) ^ (b + 0x632BE59BD9B4E019ull);
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

}  // namespace computer
