// Files, named as the game names them: "sauv\ABCDE.SAV" is the file ABCDE.SAV in the folder
// sauv of the working directory.
#include <cstdio>
#include <string>

#include "platform/objects.h"
#include "platform/os.h"

namespace plat {

namespace detail {

std::string systemPath(const char* gamePath) {
    std::string path = gamePath == nullptr ? std::string() : std::string(gamePath);
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return path;
}

}  // namespace detail

std::FILE* openFile(const char* gamePath, const char* mode) {
    if (gamePath == nullptr || mode == nullptr) {
        return nullptr;
    }
    return std::fopen(detail::systemPath(gamePath).c_str(), mode);
}

bool makeDirectory(const char* gamePath) {
    if (gamePath == nullptr) {
        return false;
    }
    return os::makeDirectory(detail::systemPath(gamePath));
}

bool replaceFile(const char* fromPath, const char* toPath) {
    if (fromPath == nullptr || toPath == nullptr) {
        return false;
    }
    if (!os::replaceFile(detail::systemPath(fromPath), detail::systemPath(toPath))) {
        return false;
    }
    // A file put in place is a finished one (the saved game is written beside it first).
    backend().filesWritten();
    return true;
}

bool removeFile(const char* gamePath) {
    if (gamePath == nullptr) {
        return false;
    }
    return std::remove(detail::systemPath(gamePath).c_str()) == 0;
}

}  // namespace plat
