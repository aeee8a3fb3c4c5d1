// The game on Windows: its own folder as the working folder, SDL's Windows video driver, the
// debugger output, and files replaced in one step.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/os/os.h"

namespace plat::os {

namespace {

// Text in the system's wide characters, from UTF-8 (empty when it is not valid UTF-8).
std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        text.data(), length);
    return text;
}

// Text in the system's code page (Windows-1252 on a French or English system), as the
// functions that take 8-bit text expect it; characters it lacks become '?'.
std::string ansi(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return {};
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                        nullptr, nullptr);
    return out;
}

}  // namespace

void enterGameFolder() {
    // The folder of the program's own file, however long its path and whatever its letters.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return;  // the working folder stays as it is
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return;
    }
    path.resize(slash + 1);
    SetCurrentDirectoryW(path.c_str());
}

std::vector<const char*> videoDrivers() {
    return {"windows"};
}

bool windowForOpenGl() {
    // SDL's first renderer on Windows is Direct3D's, which wants a plain window.
    return false;
}

void withUtf8CharacterType(void (*setTitle)(void* context), void* context) {
    setTitle(context);  // SDL gives the title to the system in UTF-16
}

void writeDebugLine(const std::string& utf8Line) {
    // Standard error is nowhere for a program started from the desktop, but a console or a
    // script that started it reads it there; a debugger reads the debugger output.
    std::fprintf(stderr, "%s\n", utf8Line.c_str());
    std::fflush(stderr);
    const std::string line = ansi(wide(utf8Line)) + "\n";
    OutputDebugStringA(line.c_str());
}

bool makeDirectory(const std::string& path) {
    CreateDirectoryA(path.c_str(), nullptr);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool replaceFile(const std::string& from, const std::string& to) {
    // rename() on Windows refuses to replace an existing file: the old save would stay and the
    // new one be lost. MoveFileEx replaces it in one step.
    return MoveFileExA(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace plat::os
