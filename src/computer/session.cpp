#include "computer/session.h"

#include <memory>
#include <string>

#include "computer/opponent.h"
#include "computer/take_back.h"
#include "computer/title.h"
#include "input/frame_input.h"
#include "platform/platform.h"

namespace computer {

namespace {

// The opponent of the hand installed now, to know whether it holds the button.
std::weak_ptr<Opponent>& currentOpponent() {
    static std::weak_ptr<Opponent> current;
    return current;
}

}  // namespace

void playSide(int side, int level, HandPace pace, std::uint64_t seed) {
    // A press of the hand that is let go is still to be released: the next hand does it first,
    // or the button would stay down and click on every frame.
    const std::shared_ptr<Opponent> previous = currentOpponent().lock();
    const bool held = previous != nullptr && previous->holdsButton();
    currentOpponent().reset();
    keepTurnsAgainst(nullptr);
    if (level <= 0) {
        plat::setWindowTitle(nullptr);  // the game's own again
        if (!held) {
            setSecondHand(nullptr);
            return;
        }
        auto pending = std::make_shared<bool>(true);
        setSecondHand([pending](bool, std::vector<plat::MouseRecord>& records) {
            if (*pending) {
                Hand::release(records);
                *pending = false;
            }
            return false;
        });
        return;
    }
    // The hand owns the opponent; a new hand, or none, lets it go.
    auto opponent = std::make_shared<Opponent>(side, level, seed, pace);
    if (held) {
        opponent->takeOverHeldButton();
    }
    currentOpponent() = opponent;
    keepTurnsAgainst(opponent);
    setSecondHand([opponent](bool escapeDown, std::vector<plat::MouseRecord>& records) {
        opponent->betweenFrames(board, gameState, escapeDown, records);
        // The title says whose turn the next frame is; the platform asks the system only when it
        // changes, a few times a game.
        plat::setWindowTitle(turnTitle(gameState, opponent->side(), opponent->level()).c_str());
        return opponent->takesMouse();
    });
}

}  // namespace computer
