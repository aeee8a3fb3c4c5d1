/*
 * Names, creates and prunes the recording files of a folder, and reads or cuts files for the
 * recorder. createRecordingFile stamps the start time, tries the bare stamp and then the suffixes
 * _2 to _100, skipping names that exist, and opens the first free one. Only then does it remove
 * the oldest files named as recordings, using isRecordingName as the filter and older as the
 * order. readWholeFile appends a file in 4 KiB chunks, and cutFile truncates an open stream
 * through the system's descriptor call.
 */
#include "record/recording_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

constexpr char kExtension[] = ".txt";

std::string stampOf(std::time_t start) {
    // When localtime fails, the placeholder keeps the stamp's 19-character shape, so the name
    // still passes isRecordingName.
    char stamp[32] = "0000-00-00_00-00-00";
    if (const std::tm* local = std::localtime(&start)) {
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", local);
    }
    return stamp;
}

bool isDigits(const std::string& text, std::size_t from, std::size_t count) {
    // A range past the end is false, so a short name fails here instead of being read out of
    // range.
    if (from + count > text.size()) {
        return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// The oldest first: by the time in the name, then by the suffix's number.
bool older(const std::string& a, const std::string& b) {
    // Both names passed isRecordingName, so their first 19 characters are fixed-width stamps, and
    // comparing them as text orders them by time.
    const std::string stampA = a.substr(0, 19);
    const std::string stampB = b.substr(0, 19);
    if (stampA != stampB) {
        return stampA < stampB;
    }
    auto suffix = [](const std::string& name) {
        // A bare name counts as 1, so it sorts before _2. atol stops at the extension's dot, so
        // "_12.txt" gives 12 and sorts after _2 as a number, not as text.
        return name[19] == '_' ? std::atol(name.c_str() + 20) : 1L;
    };
    return suffix(a) < suffix(b);
}

void removeOldest(const fs::path& folder, int keep) {
    std::error_code error;
    std::vector<std::string> names;
    // A directory error ends the scan quietly; only the names found so far are pruned.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (isRecordingName(name) && it->is_regular_file(error)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), older);
    // A keep of zero or less still keeps one: the file just created.
    const std::size_t kept = static_cast<std::size_t>(std::max(keep, 1));
    // Written as i + kept < size so it never underflows when fewer names than kept exist; with 22
    // names and keep 20, names[0] and names[1] go.
    for (std::size_t i = 0; i + kept < names.size(); ++i) {
        fs::remove(folder / names[i], error);
    }
}

}  // namespace

bool isRecordingName(const std::string& name) {
    // YYYY-MM-DD_HH-MM-SS, an optional _N, then the extension.
    if (name.size() < 19 + std::strlen(kExtension) || !isDigits(name, 0, 4) || name[4] != '-' ||
        !isDigits(name, 5, 2) || name[7] != '-' || !isDigits(name, 8, 2) || name[10] != '_' ||
        !isDigits(name, 11, 2) || name[13] != '-' || !isDigits(name, 14, 2) || name[16] != '-' ||
        !isDigits(name, 17, 2)) {
        return false;
    }
    const std::size_t end = name.size() - std::strlen(kExtension);
    if (name.compare(end, std::string::npos, kExtension) != 0) {
        return false;
    }
    if (end == 19) {
        return true;
    }
    // A suffix has 1 to 6 digits after the underscore.
    return name[19] == '_' && end - 20 >= 1 && end - 20 <= 6 && isDigits(name, 20, end - 20);
}

std::FILE* createRecordingFile(const std::string& folder, std::time_t start, int keep,
                               std::string& path, std::string& why) {
    std::error_code error;
    const fs::path directory(folder);
    fs::create_directories(directory, error);
    const std::string stamp = stampOf(start);
    std::FILE* file = nullptr;
    for (int attempt = 1; attempt <= 100 && file == nullptr; ++attempt) {
        // Appended piece by piece: GCC 12 at -O3 takes "_" + a new string for an overlapping
        // copy and warns (-Wrestrict).
        std::string name = stamp;
        if (attempt > 1) {
            name += '_';
            name += std::to_string(attempt);
        }
        name += kExtension;
        path = (directory / name).string();
        // Never over the recording of another run that started in the same second.
        if (fs::exists(path, error)) {
            continue;
        }
        // Cleared so that a failed fopen's own errno is the one reported in why.
        errno = 0;
        file = std::fopen(path.c_str(), "wb");
        break;
    }
    if (file == nullptr) {
        why = errno != 0 ? std::strerror(errno) : "no free name";
        return nullptr;
    }
    // Pruning runs after the new file exists, so the new file counts among those kept.
    removeOldest(directory, keep);
    return file;
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    char chunk[4096];
    std::size_t count = 0;
    // Bytes are appended to what `bytes` already holds; nothing clears it first.
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.append(chunk, count);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

bool cutFile(std::FILE* file, long size) {
    if (file == nullptr || size < 0) {
        errno = EINVAL;
        return false;
    }
#ifdef _WIN32
    // _chsize_s returns its error instead of setting errno, so the code is copied into errno for
    // callers that report strerror(errno).
    const errno_t failure = _chsize_s(_fileno(file), size);
    if (failure != 0) {
        errno = failure;
        return false;
    }
    return true;
#else
    return ftruncate(fileno(file), static_cast<off_t>(size)) == 0;
#endif
}
