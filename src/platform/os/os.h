// What differs between the operating systems the game is built for, below the back ends: one
// file per system (os/linux.cpp, os/windows.cpp), of which the build takes the one for its
// target. Nothing outside src/platform includes this header.
#pragma once

#include <string>
#include <vector>

namespace plat::os {

// Makes the game's own folder the working folder where the system would start the program
// elsewhere. On Windows the game is a portable folder: started from a shortcut whose working
// folder lies elsewhere, it still finds its pictures and sounds and saves beside them. On Linux
// the launcher (or the player) chooses the working folder, and nothing is changed.
void enterGameFolder();

// The SDL video drivers that show a picture on this system, in the order to try them.
std::vector<const char*> videoDrivers();

// Whether the window is made for OpenGL before its renderer is chosen (where the renderer will
// most likely be OpenGL's, so that SDL does not make the window anew behind the game's back).
bool windowForOpenGl();

// Writes one line of the game's debugger output (UTF-8, without its line end) where this system
// shows it: standard error, and on Windows the debugger output as well.
void writeDebugLine(const std::string& utf8Line);

// Runs `setTitle` with the C library's character type set to UTF-8 where the system converts a
// window's title through it: X11 (through Xlib) does, in the locale of the process, which is
// "C" (plain ASCII) in a program that never chose one, and would drop or mangle the title's
// accents. The locale is given back afterwards; on Windows `setTitle` just runs.
void withUtf8CharacterType(void (*setTitle)(void* context), void* context);

// Makes the folder PATH (its parent must exist); true when PATH is a folder afterwards.
bool makeDirectory(const std::string& path);

// Puts the file FROM in place of TO, replacing an existing TO whole; true on success.
bool replaceFile(const std::string& from, const std::string& to);

}  // namespace plat::os
