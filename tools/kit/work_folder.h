// A working folder for a headless run: a fresh temporary folder holding links to the playable
// folder's bitmaps/ and waves/ and an empty sauv/, made the current directory for the life of the
// object, then left and removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace kit {

class WorkFolder {
  public:
    // `gameDir`: the playable folder whose pictures and sounds are linked; `prefix`: the start of
    // the temporary folder's name.
    WorkFolder(const std::filesystem::path& gameDir, const std::string& prefix);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // True when the folder was made, holds its links and sauv/, and is the current directory.
    bool ready() const { return ready_; }
    const std::filesystem::path& path() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
    bool ready_ = false;
};

}  // namespace kit
