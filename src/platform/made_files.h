// Pictures and sounds whose files come while the program runs. The web page makes the large
// files needed only late (the screens of the game's end and of the saved games, the victory
// sound) in the background, after its first frame, instead of downloading them. The game loads
// every picture and sound at start: a picture whose file is still being made is loaded without
// pixels, and a surface it is copied to owes them until something reads it; a sound's file is
// there at start as a stand-in of the same format and size, whose samples begin with a tag
// (kStandInTag, then the file's name and a zero byte), and the sound buffer that was given those
// samples owes the file's own until it is played. Settling waits for the file when it has not
// come yet. Nothing of this happens where no file is being made (the desktop, the tests).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objects.h"

namespace plat::detail {

// What a stand-in's samples begin with (the web build writes the stand-ins: web/web.cmake).
inline constexpr std::string_view kStandInTag = "GORVENDAL STAND-IN FOR ";

// The pixels owed for a picture copied while its file was being made, `picture.width` x
// `picture.height`: waits for the file, then reads it. False, with a line on the debugger
// output, when it could not be made or read: the surface then keeps what it had.
bool settleMadePicture(const MadePicture& picture, std::vector<std::uint16_t>& pixels);

// The file whose samples these stand in for, if they are a stand-in's.
bool standInFile(const std::uint8_t* samples, std::size_t size, std::string& file);

// Gives the buffer the samples of the file it owes (the data chunk of a wave file of the
// buffer's format) and hands them to the back end: waits for the file first. Silence, with a line
// on the debugger output, when the file could not be made or read.
void settleMadeSound(Handle buffer, SoundBufferObject& sound);

}  // namespace plat::detail
