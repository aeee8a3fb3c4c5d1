#include "kit/work_folder.h"

#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace kit {

WorkFolder::WorkFolder(const fs::path& gameDir, const std::string& prefix) {
    std::error_code error;
    previous_ = fs::current_path(error);
    const fs::path game = fs::absolute(gameDir, error);
    std::string pattern = (fs::temp_directory_path(error) / (prefix + "-XXXXXX")).string();
    if (error || mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    folder_ = pattern;
    fs::create_directory_symlink(game / "bitmaps", folder_ / "bitmaps", error);
    if (!error) {
        fs::create_directory_symlink(game / "waves", folder_ / "waves", error);
    }
    if (!error) {
        fs::create_directory(folder_ / "sauv", error);
    }
    if (!error) {
        fs::current_path(folder_, error);
    }
    ready_ = !error;
}

WorkFolder::~WorkFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    if (!folder_.empty()) {
        fs::remove_all(folder_, ignored);
    }
}

}  // namespace kit
