// Standard Base64 with padding, as a recording carries the files that the run read.
#pragma once

#include <string>
#include <string_view>

std::string encodeBase64(std::string_view bytes);
// False, leaving `bytes` unspecified, when `text` is not Base64 with padding: a length that is
// not a multiple of 4, a character outside the alphabet, padding anywhere but at the end, or
// bits left over in the last group that are not zero.
bool decodeBase64(std::string_view text, std::string& bytes);
