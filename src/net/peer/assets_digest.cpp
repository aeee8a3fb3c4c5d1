#include "net/peer/assets_digest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/fnv1a.h"

namespace net {

std::uint32_t assetsDigest() {
    namespace fs = std::filesystem;
    plat::Fnv1a32 hash;  // over each file's name and bytes, names in order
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
            hash.addBytes(file.generic_string());
            std::ifstream in(file, std::ios::binary);
            hash.addBytes(std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    return hash.value;
}

}  // namespace net
