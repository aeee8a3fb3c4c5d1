#include "net/peer/driver_rule.h"

namespace net {

int frameDriver(const GameState& state, int hostSide) {
    // The demonstration sets the play phase: it is looked at first.
    if (!state.firstFrameDone || state.demoMode || state.gameOver) {
        return hostSide;
    }
    const int toMove = sideToMove(state);
    if (state.placementPhase) {
        return state.reinforcementPhase ? toMove ^ 1 : toMove;
    }
    if (state.playPhase) {
        return toMove;
    }
    return hostSide;
}

}  // namespace net
