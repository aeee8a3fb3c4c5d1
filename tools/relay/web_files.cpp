#include "relay/web_files.h"

#include <filesystem>

namespace relay {
namespace {

const char* typeOf(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".html") {
        return "text/html; charset=utf-8";
    }
    if (extension == ".js") {
        return "text/javascript";
    }
    if (extension == ".wasm") {
        return "application/wasm";
    }
    if (extension == ".css") {
        return "text/css";
    }
    if (extension == ".svg") {
        return "image/svg+xml";
    }
    if (extension == ".png") {
        return "image/png";
    }
    return "application/octet-stream";
}

}  // namespace

bool webFile(const std::string& folder, std::string_view target, std::string& path,
             std::string& contentType) {
    target = target.substr(0, target.find('?'));
    if (target.empty() || target[0] != '/' || target.find("..") != std::string_view::npos ||
        target.find('%') != std::string_view::npos || target.find('\\') != std::string_view::npos) {
        return false;
    }
    std::string relative(target.substr(1));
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
