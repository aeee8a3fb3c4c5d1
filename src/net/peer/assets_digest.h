// The digest of the pictures and sounds a run uses (bitmaps/ and waves/ of the working folder),
// which two sides of a match compare at join: the same files give the same number everywhere.
#pragma once

#include <cstdint>

namespace net {

std::uint32_t assetsDigest();

}  // namespace net
