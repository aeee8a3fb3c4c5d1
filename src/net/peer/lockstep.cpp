#include "net/peer/lockstep.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "input/frame_input.h"
#include "net/peer/driver_rule.h"
#include "platform/mouse_hand.h"

namespace net {

namespace {

struct Sides {
    int host = PLAYER_WHITE;
    int own = -1;
    int next = PLAYER_WHITE;  // the driver of the next frame
    bool held = false;        // this side's own input held (catching up on the room's log)
    bool mine = false;        // whether this side's own input goes into the next frame
    // The buttons the next frame must start released (this side takes over with them held).
    bool releaseLeft = false;
    bool releaseRight = false;
};

Sides& sides() {
    static Sides instance;
    return instance;
}

// The network hand: asked between two frames with the state the last one left.
bool betweenFrames(bool, bool handAside, std::vector<plat::MouseRecord>& records) {
    Sides& s = sides();
    const bool wasMine = s.mine;
    s.next = frameDriver(gameState, s.host);
    s.mine = s.next == s.own && !s.held;
    if (!s.mine) {
        s.releaseLeft = false;
        s.releaseRight = false;
        records.clear();
        return true;
    }
    if (!wasMine) {
        s.releaseLeft = gameState.leftButton != 0;
        s.releaseRight = gameState.rightButton != 0;
    }
    return handAside;
}

// The first frame this side writes after the other: a button the game holds is released before
// anything else, unless this side's own input releases it first.
void frameStarts() {
    Sides& s = sides();
    if (s.releaseLeft) {
        plat::releaseButtonFirst(plat::kMouseOffsetButton0);
    }
    if (s.releaseRight) {
        plat::releaseButtonFirst(plat::kMouseOffsetButton1);
    }
    s.releaseLeft = false;
    s.releaseRight = false;
}

bool writeFile(const FilePut& put) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(put.path).parent_path(), error);
    std::FILE* file = std::fopen(put.path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written =
        std::fwrite(put.bytes.data(), 1, put.bytes.size(), file) == put.bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

void startLockstep(int hostSide, int ownSide) {
    Sides& s = sides();
    s.host = hostSide;
    s.own = ownSide;
    s.next = frameDriver(gameState, hostSide);
    s.mine = s.next == s.own && !s.held;
    setNetworkHand(NetworkHand{betweenFrames, frameStarts});
    plat::setPlayerRecordsAside(!s.mine);
}

void holdOwnInput(bool held) {
    Sides& s = sides();
    s.held = held;
    if (held) {
        s.mine = false;
        plat::setPlayerRecordsAside(true);
    }
}

void stopLockstep() {
    setNetworkHand(NetworkHand{});
    sides() = Sides{};
    plat::setPlayerRecordsAside(false);
}

int nextDriver() {
    return sides().next;
}

bool drivesNextFrame() {
    return sides().next == sides().own;
}

bool applyFrameInput(const FrameInput& input, std::string& problem) {
    for (const FilePut& put : input.puts) {
        if (!writeFile(put)) {
            problem = "cannot write " + put.path;
            return false;
        }
    }
    for (const plat::MouseRecord& record : input.records) {
        if (!plat::addMouseRecord(record)) {
            problem = "the mouse's buffer is full";
            return false;
        }
    }
    return true;
}

}  // namespace net
