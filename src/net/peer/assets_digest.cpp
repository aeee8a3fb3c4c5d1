#include "net/peer/assets_digest.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/fnv1a.h"
#include "platform/platform.h"

namespace net {

std::uint32_t assetsDigest() {
    namespace fs = std::filesystem;
    // The files themselves, all of them: the web page makes some after it starts.
    plat::waitForMadeFiles();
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
            // Plain C files: the web page carries no iostreams for this.
            std::FILE* in = std::fopen(file.string().c_str(), "rb");
            char block[4096];
            for (std::size_t got = 0;
                 in != nullptr && (got = std::fread(block, 1, sizeof block, in)) > 0;) {
                hash.addBytes(block, got);
            }
            if (in != nullptr) {
                std::fclose(in);
            }
        }
    }
    return hash.value;
}

}  // namespace net
