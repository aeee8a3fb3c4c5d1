// The game on Linux: the X server, a Wayland compositor or the console; standard error for the
// debugger output; POSIX files.
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/os/os.h"

namespace plat::os {

void enterGameFolder() {}

std::vector<const char*> videoDrivers() {
    // Left to itself, SDL falls back on its off-screen driver where no display can be had, and
    // the game would run unseen: only the drivers that show something are named. Wayland only
    // where a compositor is named.
    std::vector<const char*> drivers = {"x11"};
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland != nullptr && *wayland != '\0') {
        drivers.push_back("wayland");
    }
    drivers.push_back("KMSDRM");
    return drivers;
}

bool windowForOpenGl() {
    return true;
}

void writeDebugLine(const std::string& utf8Line) {
    std::fprintf(stderr, "%s\n", utf8Line.c_str());
    std::fflush(stderr);
}

void withUtf8CharacterType(void (*setTitle)(void* context), void* context) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current != nullptr ? current : "C";
    const bool changed = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    setTitle(context);
    if (changed) {
        std::setlocale(LC_CTYPE, previous.c_str());
    }
}

bool makeDirectory(const std::string& path) {
    ::mkdir(path.c_str(), 0777);
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool replaceFile(const std::string& from, const std::string& to) {
    // rename() replaces an existing file in one step.
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace plat::os
