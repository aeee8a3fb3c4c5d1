#include "net/peer/assets_digest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace net {

namespace {

void add(std::uint32_t& hash, const std::string& bytes) {
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
}

}  // namespace

std::uint32_t assetsDigest() {
    namespace fs = std::filesystem;
    std::uint32_t hash = 2166136261u;  // FNV-1a over each file's name and bytes, names in order
    for (const char* folder : {"bitmaps", "waves"}) {
        std::vector<fs::path> files;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            if (it->is_regular_file(error)) {
                files.push_back(it->path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            add(hash, file.generic_string());
            std::ifstream in(file, std::ios::binary);
            add(hash, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    return hash;
}

}  // namespace net
