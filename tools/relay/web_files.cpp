/*
 * Maps an HTTP request target onto a regular file inside the web folder and picks its content type
 * from the file's extension. The target is first screened as text. It is then joined to the folder
 * and resolved with links followed, and the resolved path must still begin with the folder and a
 * slash.
 */
#include "relay/web_files.h"

#include <filesystem>

namespace relay {
namespace {

// Exact, case-sensitive match on the last extension: "app.JS" or a file without an extension gets
// application/octet-stream.
const char* typeOf(const std::filesystem::path& file) {
    static constexpr struct {
        const char* extension;
        const char* type;
    } kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript"},
        {".wasm", "application/wasm"},
        {".css", "text/css"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
    };
    const std::string extension = file.extension().string();
    for (const auto& known : kTypes) {
        if (extension == known.extension) {
            return known.type;
        }
    }
    return "application/octet-stream";
}

}  // namespace

bool webFile(const std::string& folder, std::string_view target, std::string& path,
             std::string& contentType) {
    // The query is cut off before any check; with no '?', find gives npos and substr keeps the
    // whole target.
    target = target.substr(0, target.find('?'));
    if (target.empty() || target[0] != '/' || target.find("..") != std::string_view::npos ||
        target.find('%') != std::string_view::npos || target.find('\\') != std::string_view::npos) {
        return false;
    }
    std::string relative(target.substr(1));
    // "/" becomes "index.html" and "/docs/" becomes "docs/index.html".
    if (relative.empty() || relative.back() == '/') {
        relative += "index.html";
    }
    std::error_code error;
    const std::filesystem::path file =
        std::filesystem::weakly_canonical(std::filesystem::path(folder) / relative, error);
    const std::string text = file.string();
    // Inside the folder, links followed, and a plain file.
    if (error || text.size() <= folder.size() || text.compare(0, folder.size(), folder) != 0 ||
        text[folder.size()] != '/' || !std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    path = text;
    contentType = typeOf(file);
    return true;
}

}  // namespace relay
