// Where the game's font comes from at run time. The game's own copy comes first: the build puts
// DejaVu Sans into the playable folder's fonts/ beside the pictures, and the Windows and web
// builds carry that folder with them. The system's DejaVu Sans comes next, at the places the
// usual Linux distributions install it (a Debian package depends on fonts-dejavu-core rather
// than carrying a copy).
#pragma once

#include <SDL_ttf.h>

#include <string>
#include <vector>

namespace plat::detail {

// The files tried, in order: fonts/DejaVuSans.ttf in the working folder, then the system's.
const std::vector<std::string>& usualFontFiles();

// Opens the first of `files` that SDL_ttf can open, at `pointSize`; SDL_ttf must be initialised.
// When none opens, writes one line on the debugger output and returns null: the game then runs
// without text.
TTF_Font* openGameFont(const std::vector<std::string>& files, int pointSize);

}  // namespace plat::detail
