/*
 * Plays the runner's script commands against the headless platform. Each Command becomes injected
 * mouse records, escape or focus state, frames to run, computer-player setup, a take-back, an
 * output file or a state check. playCommand returns true when the caller must yield so the program
 * can act, and false to go straight on to the next command. ScriptDriver walks its list from
 * next_, stops after the first command that yields and resumes there on the next call. Failed
 * outputs throw OutputFailed with the command's line and path, and a checksum mismatch throws
 * Diverged.
 */
#include "kit/commands.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "computer/session.h"
#include "computer/take_back.h"
#include "kit/dump.h"
#include "kit/shot.h"
#include "platform/headless/headless.h"
#include "record/state_checksum.h"

namespace kit {

namespace {

// The value recorded for a pressed button; a release records 0.
constexpr std::int32_t kButtonDown = 0x80;

// A put: the file's folders made when missing, then its bytes.
bool writeWholeFile(const std::string& path, const std::string& bytes) {
    namespace fs = std::filesystem;
    // Folder-creation errors land here and are not inspected; a folder that could not be made
    // shows up as fopen failing.
    std::error_code error;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, error);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and the put succeeds only if both the write and
    // the close did.
    return std::fclose(file) == 0 && written;
}

}  // namespace

bool playCommand(const Command& command) {
    namespace hl = plat::headless;
    switch (command.kind) {
        case CommandKind::Move:
            // An axis with zero offset adds no record, so a purely horizontal move adds exactly
            // one.
            if (command.a != 0) {
                hl::addMouseRecord(plat::kMouseOffsetX, command.a);
            }
            if (command.b != 0) {
                hl::addMouseRecord(plat::kMouseOffsetY, command.b);
            }
            return false;
        case CommandKind::Press:
            hl::addMouseRecord(plat::kMouseOffsetButton0, kButtonDown);
            return false;
        case CommandKind::Release:
            hl::addMouseRecord(plat::kMouseOffsetButton0, 0);
            return false;
        case CommandKind::RightPress:
            hl::addMouseRecord(plat::kMouseOffsetButton1, kButtonDown);
            return false;
        case CommandKind::RightRelease:
            hl::addMouseRecord(plat::kMouseOffsetButton1, 0);
            return false;
        case CommandKind::EscapeDown:
            hl::setEscape(true);
            return false;
        case CommandKind::EscapeUp:
            hl::setEscape(false);
            return false;
        case CommandKind::Frame:
            // While the program is inactive no frame is owed: the command does nothing.
            hl::addFrames(command.a);
            // Yields only when frames are owed, so the driver returns and lets them run; otherwise
            // the script continues.
            return hl::framesOwed() > 0;
        case CommandKind::FocusOut:
            hl::setFocus(false);
            // Focus changes and closing always yield, so the program reacts before any later
            // command.
            return true;
        case CommandKind::FocusIn:
            hl::setFocus(true);
            return true;
        case CommandKind::Close:
            hl::closeWindow();
            return true;
        case CommandKind::LoseSurfaces:
            hl::loseSurfaces();
            return false;
        case CommandKind::Computer:
            // The frame driver asks it for its records once each frame is shown, from the next
            // frame on.
            computer::playSide(command.a, command.b);
            return false;
        case CommandKind::Dump:
            if (!writeStateDump(command.path.c_str(), hl::frameNumber())) {
                throw OutputFailed{command.line, command.path};
            }
            return false;
        case CommandKind::Shot:
            // Shots are always taken at 800 by 600.
            if (!writeShot(command.path.c_str(), hl::shownPicture(), 800, 600)) {
                throw OutputFailed{command.line, command.path};
            }
            return false;
        case CommandKind::Put:
            if (!writeWholeFile(command.path, command.data)) {
                throw OutputFailed{command.line, command.path};
            }
            return false;
        case CommandKind::Check:
            if (stateChecksum() != command.sum) {
                throw Diverged{};
            }
            return false;
        case CommandKind::TakeBack:
            // As the player's key: the frame count, the state and the mouse buffer go back too.
            computer::takeBack();
            return false;
    }
    return false;
}

bool ScriptDriver::operator()() {
    while (next_ < commands_.size()) {
        // next_ moves past the command before it is played, so neither a yielding command nor one
        // that throws is replayed on the next call.
        if (playCommand(commands_[next_++])) {
            return true;
        }
    }
    return false;
}

// Scans only the commands not yet played.
bool ScriptDriver::checkLeft() const {
    for (std::size_t i = next_; i < commands_.size(); ++i) {
        if (commands_[i].kind == CommandKind::Check) {
            return true;
        }
    }
    return false;
}

}  // namespace kit
