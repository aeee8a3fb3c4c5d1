#include "computer/session.h"

#include <memory>

#include "computer/opponent.h"
#include "platform/mouse_hand.h"

namespace computer {

void playSide(int side, int level, std::uint64_t seed) {
    if (level <= 0) {
        plat::setMouseHand(nullptr);
        return;
    }
    // The hand owns the opponent; a new hand, or none, lets it go.
    auto opponent = std::make_shared<Opponent>(side, level, seed);
    plat::setMouseHand([opponent](bool escapeDown, std::vector<plat::MouseRecord>& records) {
        opponent->betweenFrames(board, gameState, escapeDown, records);
        return opponent->takesMouse();
    });
}

}  // namespace computer
