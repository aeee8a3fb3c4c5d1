/*
 * Holds the frame gate, the Escape override and the fast-forward flag in one process-wide state;
 * resetPlatformState puts all three back to their defaults.
 */
#include "platform/frame_gate.h"

#include <utility>

#include "platform/objects.h"

namespace plat {

namespace {

struct GateState {
    FrameGate gate;
    int escape = -1;
    bool fast = false;
};

GateState& state() {
    static GateState instance;
    return instance;
}

}  // namespace

void setFrameGate(FrameGate gate) {
    state().gate = std::move(gate);
}

bool frameGateOpen() {
    // A copy: the gate may replace itself while it runs.
    const FrameGate gate = state().gate;
    return !gate || gate();
}

bool hasFrameGate() {
    return static_cast<bool>(state().gate);
}

void setEscapeOverride(int escape) {
    // Any negative value stores -1 and any other nonzero one stores 1: 5 gives 1, -3 gives -1.
    state().escape = escape < 0 ? -1 : (escape != 0 ? 1 : 0);
}

int escapeOverride() {
    return state().escape;
}

void setFastForward(bool on) {
    state().fast = on;
}

bool fastForward() {
    return state().fast;
}

namespace detail {

bool unseen(const SurfaceObject& surface) {
    // Only a back buffer (a surface with an owner) goes unseen.
    return state().fast && surface.owner != kNoHandle;
}

}  // namespace detail

}  // namespace plat
