/*
 * The constructor builds the folder step by step, each step run only if the one before it left no
 * error, and sets ready_ only when all of them succeed. The destructor returns to the saved
 * directory and removes the folder, even after a partial setup.
 */
#include "kit/work_folder.h"

#include <random>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace kit {

WorkFolder::WorkFolder(const fs::path& gameDir, const std::string& prefix) {
    std::error_code error;
    previous_ = fs::current_path(error);
    const fs::path game = fs::absolute(gameDir, error);
    const fs::path temporary = fs::temp_directory_path(error);
    if (error) {
        return;
    }
    // A new folder of its own, only the user's: create_directory makes it or finds the name
    // taken, in one step.
    std::random_device random;
    // Up to 100 random names are tried: a taken name returns false with no error and the loop
    // tries again, while any other error gives up.
    for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
        const fs::path candidate = temporary / (prefix + "-" + std::to_string(random()));
        if (fs::create_directory(candidate, error)) {
            folder_ = candidate;
        } else if (error) {
            return;
        }
    }
    if (folder_.empty()) {
        return;
    }
    // Read, write and search for the owner only.
    fs::permissions(folder_, fs::perms::owner_all, error);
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

// The old directory is restored before removal, so the process is not left inside a folder that is
// being deleted.
WorkFolder::~WorkFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    if (!folder_.empty()) {
        fs::remove_all(folder_, ignored);
    }
}

}  // namespace kit
