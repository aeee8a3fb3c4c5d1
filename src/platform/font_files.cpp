// The game's font looked for at run time (font_files.h).
#include "platform/font_files.h"

#include "platform/backend.h"

namespace plat::detail {

const std::vector<std::string>& usualFontFiles() {
    // Built once, on the first call; every later call gets the same list.
    static const std::vector<std::string> files = {
        "fonts/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",    // Debian, Ubuntu
        "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",  // Fedora
        "/usr/share/fonts/TTF/DejaVuSans.ttf",                // Arch
        "/usr/share/fonts/truetype/DejaVuSans.ttf",           // openSUSE
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
    };
    return files;
}

TTF_Font* openGameFont(const std::vector<std::string>& files, int pointSize) {
    // Paths are tried in order and a failing one is skipped silently, so the line below is written
    // only when all fail or the list is empty.
    for (const std::string& file : files) {
        if (TTF_Font* font = TTF_OpenFont(file.c_str(), pointSize)) {
            return font;
        }
    }
    // Goes through backend(), which installs the default back end first if none was set.
    backend().writeDebugLine(
        "Police DejaVuSans.ttf introuvable (ni dans fonts/ ni sur le système) : le jeu "
        "continue sans texte.");
    return nullptr;
}

}  // namespace plat::detail
