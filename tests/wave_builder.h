// Small wave files built byte by byte for the tests: RIFF chunks, format chunks of every form a
// player's sound may come in (PCM of 8 to 32 bits, float, the extensible header), samples in each
// encoding, whole files, and the game's four sound files written into a test's working folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace wave_builder {

std::string le16(std::uint16_t value);
std::string le32(std::uint32_t value);
// A chunk: identifier, size (the body's unless `claimedSize` is given), body, pad byte when the
// body is odd.
std::string chunk(const std::string& id, const std::string& body);
std::string chunkClaiming(const std::string& id, std::uint32_t claimedSize,
                          const std::string& body);
// The RIFF form around its chunks, with its size field counting them.
std::string riff(const std::string& formType, const std::vector<std::string>& chunks);
// A PCM format chunk's body: 16 bytes, or 18 with an extra size of 0.
std::string pcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                      bool withExtraSize = false);
// Format tags.
inline constexpr std::uint16_t kTagPcm = 1;
inline constexpr std::uint16_t kTagFloat = 3;
inline constexpr std::uint16_t kTagExtensible = 0xFFFE;
// A format chunk's body with any tag: 16 bytes, or 18 with an extra size of 0. The block
// alignment and byte rate follow from the channels and bits unless `blockAlign` is given.
std::string formatChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                        std::uint16_t bits, bool withExtraSize = false, int blockAlign = -1);
// The 40-byte body of an extensible format chunk: the 18 bytes with an extra size of 22, then the
// valid bits, the channel mask and the sub-format, whose GUID carries `subFormatTag` (kTagPcm or
// kTagFloat for the two the game plays) in its first two bytes.
std::string extensibleFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                             std::uint16_t validBits, std::uint16_t subFormatTag);

// How samples are stored in a wave file's data chunk.
enum class Encoding { Unsigned8, Signed16, Signed24, Signed32, Float32 };
// Bytes per sample of an encoding.
int bytesPerSample(Encoding encoding);
// Values in [-1, 1] (clamped), interleaved by channel, in that encoding: full scale is 127 steps
// around 128 for 8 bits, 2^(bits-1) - 1 for the others, 1.0 for float.
std::string encode(Encoding encoding, const std::vector<double>& values);
// A sine of `hertz` lasting `seconds` at `rate`, the same on every channel, interleaved.
std::vector<double> tone(double hertz, double seconds, std::uint32_t rate, int channels,
                         double amplitude);
// A whole file: the format chunk's body and the samples' bytes.
std::string wave(const std::string& formatBody, const std::string& sampleBytes);

// A plain file: a 16-byte PCM format (8-bit mono 11025 Hz) and the data chunk.
std::string pcmWave(const std::string& samples);
// `count` sample bytes that are not all alike (value = seed + index).
std::string samples(std::size_t count, int seed);

// The bytes of the game's four sounds as writeGameWaves writes them, by SoundId.
std::string gameSoundSamples(int id);
// Replaces the `waves` folder (or link) of `workDir` by a folder holding the four sound
// files, leaving out the one named `missing` ("clic.wav" etc.) when given.
void writeGameWaves(const std::filesystem::path& workDir, const std::string& missing = "");

}  // namespace wave_builder
