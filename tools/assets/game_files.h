// The game's seven pictures and four sounds, under the names and at the sizes the game's lists
// give (src/display/picture_files.def, src/sound/wave_files.def). Everything is drawn and
// synthesised from fixed seeds with the generator's own maths (maths.h), so the same bytes come
// out at every run and on every system: gorvendal-assets writes them at build time, and the web
// page makes some of them itself instead of downloading them (src/platform/web/page_files.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lettering.h"

namespace art {

// Whether the file is one of the pictures, which have a record of their lettering (empty for
// those without letters).
bool isPicture(const std::string& file);

// The bytes of one file of the game's lists, named as in the game's folder ("bitmaps/win.bmp").
// False, with a message on standard error, for a name not in the lists or a picture that comes
// out at another size than the list's.
bool makeGameFile(const std::string& file, Fonts& fonts, std::vector<std::uint8_t>& bytes);

// The record of the lettering of a picture of the lists (Fonts::startRecording), which another
// system replays to make the same picture without the fonts: GAME/lettering/NAME.masks for
// bitmaps/NAME.bmp.
std::string letteringOf(const std::string& file);

// Writes every file of the lists into GAME/bitmaps/ and GAME/waves/, each put in place whole, and
// the record of each lettered picture's lettering (letteringOf). False, with a message on
// standard error, when a file cannot be made or written.
bool writeGameFiles(const std::filesystem::path& game, Fonts& fonts);

}  // namespace art
