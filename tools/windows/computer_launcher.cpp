// "Jouer contre l'ordinateur.exe", the Windows zip's second launcher: a program of the desktop
// (no console opens) that starts gorvendal.exe from its own folder with the computer playing
// black at its default level, passes on any further arguments as they were written (a later
// --computer or --level wins), waits for the game and ends with its exit code. When the game
// cannot be started, a message box says so in French, with the system's reason; when it refuses
// its arguments (exit code 2), a message box shows what it said. Started from the desktop, the
// launcher has no standard error, and the game's message would otherwise be seen by no one.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <memory>
#include <string>

namespace {

const wchar_t* const kGame = L"gorvendal.exe";
const wchar_t* const kComputerOptions = L"--computer black";
const wchar_t* const kTitle = L"Gorvendal";
// The game's exit code for a command line it refuses (src/shell/main.cpp).
constexpr DWORD kRefusedArguments = 2;
// The most of the game's standard error kept for the message box: its last bytes.
constexpr std::size_t kKeptOutput = 4096;

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct LocalFreer {
    void operator()(wchar_t* text) const { LocalFree(text); }
};

// The folder of this program's own file, with its last backslash ("" when the system cannot
// say), however long its path and whatever its letters.
std::wstring ownFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring{} : path.substr(0, slash + 1);
}

// The arguments this program was given, exactly as its command line holds them: everything after
// its own name and the blanks that follow it. The name ends at the first blank outside quotes,
// as the C run-time reads it.
const wchar_t* ownArguments() {
    const wchar_t* line = GetCommandLineW();
    bool quoted = false;
    for (; *line != L'\0'; ++line) {
        if (*line == L'"') {
            quoted = !quoted;
        } else if (!quoted && (*line == L' ' || *line == L'\t')) {
            break;
        }
    }
    while (*line == L' ' || *line == L'\t') {
        ++line;
    }
    return line;
}

void reportFailure(const std::wstring& game, DWORD error) {
    std::wstring text = L"Impossible de lancer le jeu :\n" + game + L"\n\n";
    wchar_t* reason = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
    const std::unique_ptr<wchar_t, LocalFreer> owned(reason);
    if (length > 0) {
        text += reason;
    } else {
        text += L"Erreur " + std::to_wstring(error) + L".\n";
    }
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        text += L"\nCe programme doit rester dans le dossier du jeu, à côté de gorvendal.exe.";
    }
    MessageBoxW(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONERROR);
}

// Text the game wrote (its arguments in the system's code page) as UTF-16.
std::wstring fromGame(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                            length);
    }
    return wide;
}

void reportRefusal(const std::string& said, const wchar_t* arguments) {
    std::wstring text = L"Le jeu refuse les options données :\n";
    text += arguments;
    text += L"\n\n";
    text += said.empty() ? std::wstring(L"(il n'a rien dit de plus)") : fromGame(said);
    text +=
        L"\n\nOptions possibles : --computer black ou white, --level 1, 2 ou 3, "
        L"--pace slow, normal ou fast.";
    MessageBoxW(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::wstring game = ownFolder() + kGame;
    // The program's path in quotes (no Windows path holds one), then the options.
    std::wstring commandLine = L"\"" + game + L"\" " + kComputerOptions;
    const wchar_t* const arguments = ownArguments();
    if (*arguments != L'\0') {
        commandLine += L' ';
        commandLine += arguments;
    }

    // The game gets this program's standard input and output, if it has any (a script or a
    // console that started it reads them); from the desktop it has none. Its standard error
    // comes through a pipe: passed on as it comes to this program's own, and its end kept for a
    // message box should the game refuse its arguments.
    SECURITY_ATTRIBUTES inherited{};
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    const bool piped = CreatePipe(&readEnd, &writeEnd, &inherited, 0) != 0;
    const Handle pipeRead(piped ? readEnd : nullptr);
    Handle pipeWrite(piped ? writeEnd : nullptr);
    if (piped) {
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);  // the game gets the write end only
    }
    const HANDLE ownError = GetStdHandle(STD_ERROR_HANDLE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = piped ? writeEnd : ownError;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(game.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &started)) {
        reportFailure(game, GetLastError());
        return 1;
    }
    const Handle process(started.hProcess);
    const Handle thread(started.hThread);
    // Only the game holds the write end now: the reading ends when the game has ended.
    pipeWrite.reset();
    std::string said;
    if (piped) {
        char buffer[512];
        DWORD got = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
            if (ownError != nullptr && ownError != INVALID_HANDLE_VALUE) {
                DWORD written = 0;
                WriteFile(ownError, buffer, got, &written, nullptr);
            }
            said.append(buffer, got);
            if (said.size() > kKeptOutput) {
                said.erase(0, said.size() - kKeptOutput);
            }
        }
    }
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    if (code == kRefusedArguments) {
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) {
            said.pop_back();
        }
        reportRefusal(said, arguments);
    }
    return static_cast<int>(code);
}
