// FNV-1a, the one small hash of the program: the same value on every system for the same input,
// so that digests and checksums written by one machine can be compared on another. Each step
// mixes in one unit (a byte, or a whole value where the caller says so) and is one-to-one in the
// hash so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat {

template <class Word, Word kStart, Word kPrime>
struct Fnv1a {
    Word value = kStart;

    constexpr void add(Word unit) { value = (value ^ unit) * kPrime; }
    void addBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            add(bytes[i]);
        }
    }
    constexpr void addBytes(std::string_view bytes) {
        for (const char c : bytes) {
            add(static_cast<unsigned char>(c));
        }
    }
};

using Fnv1a32 = Fnv1a<std::uint32_t, 2166136261u, 16777619u>;
using Fnv1a64 = Fnv1a<std::uint64_t, 0xCBF29CE484222325ull, 0x100000001B3ull>;

}  // namespace plat
