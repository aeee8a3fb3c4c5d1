// Files, named as the game names them: "sauv\ABCDE.SAV" is the file ABCDE.SAV in the folder
// sauv of the working directory.
#include <cstdio>
#include <string>

#include "platform/objects.h"
#include "platform/os/os.h"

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
    const std::string path = detail::systemPath(gamePath);
    if (DeliveryWatcher* watcher = detail::watcher()) {
        watcher->fileOpening(gamePath, path, mode);
    }
    return std::fopen(path.c_str(), mode);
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
    const std::string to = detail::systemPath(toPath);
    const bool replaced = os::replaceFile(detail::systemPath(fromPath), to);
    if (DeliveryWatcher* watcher = detail::watcher()) {
        watcher->fileChanged(detail::systemPath(fromPath));
        watcher->fileChanged(to);
    }
    if (!replaced) {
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
    const std::string path = detail::systemPath(gamePath);
    const bool removed = std::remove(path.c_str()) == 0;
    if (DeliveryWatcher* watcher = detail::watcher()) {
        watcher->fileChanged(path);
    }
    return removed;
}

}  // namespace plat
