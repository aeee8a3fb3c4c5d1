// Inside the platform layer: the switch of the text cache (text.cpp), for the benchmarks that
// measure the level numbers of a full board drawn with and without it, and the font's files, for
// the tests. The game never calls them.
#pragma once

#include <string>
#include <vector>

namespace plat::detail {

// With the cache off every text is rendered anew and nothing is kept; on by default.
void setTextCacheEnabled(bool enabled);

// For the tests of the font's lookup: the font files to try instead of the usual ones (the usual
// ones again when `files` is empty). The font open so far is closed, so that the next text looks
// for it again.
void setFontFiles(std::vector<std::string> files);

}  // namespace plat::detail
