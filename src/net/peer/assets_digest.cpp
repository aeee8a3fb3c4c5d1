#include "net/peer/assets_digest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace net {

namespace {

void add(std::uint32_t& hash, std::string_view bytes) {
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
            // Plain C files: the web page carries no iostreams for this.
            std::FILE* in = std::fopen(file.string().c_str(), "rb");
            char block[4096];
            for (std::size_t got = 0;
                 in != nullptr && (got = std::fread(block, 1, sizeof block, in)) > 0;) {
                add(hash, std::string_view(block, got));
            }
            if (in != nullptr) {
                std::fclose(in);
            }
        }
    }
    return hash;
}

}  // namespace net
