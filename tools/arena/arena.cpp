/*
 * Plays headless games of the game inside this process. A GameDriver is set as the headless
 * platform's driver; each time it is called it books the frame just finished, asks both players
 * for mouse records, feeds them into the mouse buffer and allows one more frame. A game stops when
 * the driver throws GameStopped, which runToTheEnd catches, or when the program ends by itself.
 * playGame then keeps the final board, state and sounds, works out the winner, writes the
 * Recorder's script and adds the game to the Summary; runArena repeats this for each game and
 * prints the totals.
 */
#include "arena/arena.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "kit/fresh_run.h"
#include "kit/sounds.h"
#include "platform/headless/headless.h"
#include "shell/app.h"

namespace arena {

namespace {

namespace hl = plat::headless;

// The game has ended (its result picture) or will not (the turn limit, a stall).
struct GameStopped {};

// A turn that lasts longer than this many frames will not end.
constexpr int kStallFrames = 40000;

// The processor time of the process (one thread), in microseconds: on a machine shared with
// other work it stays what an idle machine would show, where the clock on the wall does not.
double threadMicros() {
    // std::clock counts processor time in CLOCKS_PER_SEC ticks. Example: at 1000000 ticks a
    // second, 2500 ticks become 2500 microseconds. Callers only use the difference of two
    // readings.
    return static_cast<double>(std::clock()) * 1e6 / CLOCKS_PER_SEC;
}

// The menu's "Nouvelle partie" button, in the middle.
constexpr int kNewGameX = 400;
constexpr int kNewGameY = 87;

// What a click may change: the pieces, the selection, the phase and the side to place or move.
struct Snapshot {
    Board cells;
    std::uint8_t selectionActive;
    std::int32_t selectedX;
    std::int32_t selectedY;
    std::uint8_t currentPlayer;
    std::uint8_t placementPhase;
    std::uint8_t playPhase;
    std::int32_t reserve[2];

    // Copies the global board and the gameState fields that sameAs compares, so a later frame can
    // show whether a click changed any of them.
    static Snapshot take() {
        Snapshot s;
        s.cells = ::board;
        s.selectionActive = gameState.selectionActive;
        s.selectedX = gameState.selectedX;
        s.selectedY = gameState.selectedY;
        s.currentPlayer = gameState.currentPlayer;
        s.placementPhase = gameState.placementPhase;
        s.playPhase = gameState.playPhase;
        s.reserve[0] = gameState.reserve[0];
        s.reserve[1] = gameState.reserve[1];
        return s;
    }

    // Equal when every compared field matches and each cell agrees on occupied and, where
    // occupied, on owner. The owner of an empty cell (occupied -1) and cell levels are not
    // compared, so a change only in those counts as no change.
    bool sameAs(const Snapshot& o) const {
        if (selectionActive != o.selectionActive || selectedX != o.selectedX ||
            selectedY != o.selectedY || currentPlayer != o.currentPlayer ||
            placementPhase != o.placementPhase || playPhase != o.playPhase ||
            reserve[0] != o.reserve[0] || reserve[1] != o.reserve[1]) {
            return false;
        }
        for (int i = 0; i < BOARD_CELLS; ++i) {
            const Cell& a = cells.cells[i];
            const Cell& b = o.cells.cells[i];
            if (a.occupied != b.occupied || (a.occupied != -1 && a.owner != b.owner)) {
                return false;
            }
        }
        return true;
    }
};

// Turns the records of each frame into script lines.
class Recorder {
  public:
    // Called once per frame with the records the driver fed. An empty frame only adds to the idle
    // count. A frame with records first writes the frames counted so far, then one line per
    // record, and counts itself as one frame. Example: records, then three empty frames, then
    // records gives the first lines, then frame 4, then the next lines.
    void frameRecords(const std::vector<plat::MouseRecord>& records) {
        if (records.empty()) {
            ++idleFrames_;
            return;
        }
        flushFrames();
        for (std::size_t i = 0; i < records.size(); ++i) {
            const plat::MouseRecord& r = records[i];
            if (r.offset == plat::kMouseOffsetX) {
                int dy = 0;
                // An X motion followed at once by a Y motion becomes one move line with both
                // deltas, and the Y record is used up here.
                if (i + 1 < records.size() && records[i + 1].offset == plat::kMouseOffsetY) {
                    dy = records[++i].data;
                }
                text_ += "move " + std::to_string(r.data) + " " + std::to_string(dy) + "\n";
            } else if (r.offset == plat::kMouseOffsetY) {
                text_ += "move 0 " + std::to_string(r.data) + "\n";
            } else if (r.offset == plat::kMouseOffsetButton0) {
                // Bit 0x80 of the button data means down; the players write 0x80 for a press and 0
                // for a release.
                text_ += (r.data & 0x80) != 0 ? "press\n" : "release\n";
            }
        }
        idleFrames_ = 1;
    }
    // Writes the pending frame count: nothing for 0, a bare frame line for 1, frame N above that.
    // writeRecording calls it so the frames after the last records are written too.
    void flushFrames() {
        if (idleFrames_ == 1) {
            text_ += "frame\n";
        } else if (idleFrames_ > 1) {
            text_ += "frame " + std::to_string(idleFrames_) + "\n";
        }
        idleFrames_ = 0;
    }
    std::string& text() { return text_; }

  private:
    std::string text_;
    int idleFrames_ = 0;
};

// The driver that the headless platform calls between frames. It holds the players and the
// per-game counters, and it writes into the caller's Summary and GameResult, which must outlive
// it.
class GameDriver {
  public:
    GameDriver(Player* white, Player* black, bool whiteIsComputer, bool blackIsComputer,
               int turnLimit, Summary& summary, GameResult& result, Recorder* recorder)
        : players_{white, black},
          turnLimit_(turnLimit),
          computer_{whiteIsComputer, blackIsComputer},
          summary_(summary),
          result_(result),
          recorder_(recorder) {}

    // afterFrame runs only when the headless frame number has moved past the last one booked, so
    // each finished frame is booked once. Before the game starts the driver clicks the menu
    // button. After that, white then black may add records, and a computer side's processor time
    // is kept only in frames where it wrote records, searched or had the turn.
    bool operator()() {
        const int frame = hl::frameNumber();
        if (frame > lastFrame_) {
            lastFrame_ = frame;
            afterFrame();
        }
        std::vector<plat::MouseRecord> records;
        if (!started_) {
            startGame(records);
        } else {
            for (int side = 0; side < 2; ++side) {
                const std::size_t before = records.size();
                const double begin = threadMicros();
                players_[side]->betweenFrames(board, gameState, records);
                const double end = threadMicros();
                if (computer_[side] && (records.size() > before || players_[side]->thoughtLast() ||
                                        computer::sideHasTurn(gameState, side))) {
                    const double micros = end - begin;
                    summary_.turnFrameMicros.push_back(micros);
                    if (players_[side]->thoughtLast()) {
                        summary_.searchFrameMicros.push_back(micros);
                    }
                }
                pressedBy_[side] = players_[side]->pressedLast();
            }
        }
        // Taken after the players read the game but before their records are fed, so afterFrame
        // compares the state the next frame leaves with the state the clicks met.
        before_ = Snapshot::take();
        for (const plat::MouseRecord& record : records) {
            hl::addMouseRecord(record.offset, record.data);
        }
        if (recorder_ != nullptr) {
            recorder_->frameRecords(records);
        }
        hl::addFrames(1);
        return true;
    }

  private:
    // Takes two calls. The first moves the cursor from where the game has it to the button by
    // relative deltas and presses; the second releases, and only then do the players get their
    // turns. Example: with the cursor at (0, 0) the first call writes motions of 400 and 87.
    void startGame(std::vector<plat::MouseRecord>& records) {
        if (startStage_ == 0) {
            records.push_back({plat::kMouseOffsetX, kNewGameX - gameState.cursorX});
            records.push_back({plat::kMouseOffsetY, kNewGameY - gameState.cursorY});
            records.push_back({plat::kMouseOffsetButton0, 0x80});
            startStage_ = 1;
        } else {
            records.push_back({plat::kMouseOffsetButton0, 0});
            started_ = true;
        }
    }

    // Books the frame just finished: counts it, marks a computer press as idle when nothing it
    // could change did change, and ends the game by throwing GameStopped, which leaves gameMain
    // and is caught in runToTheEnd.
    void afterFrame() {
        ++result_.frames;
        if (started_) {
            const Snapshot now = Snapshot::take();
            for (int side = 0; side < 2; ++side) {
                if (pressedBy_[side] && computer_[side] && now.sameAs(before_)) {
                    ++result_.idleClicks;
                }
                pressedBy_[side] = false;
            }
        }
        // winnerColour is a colour only when exactly one side has pieces on the board. With both
        // or neither it stays -1, and why stays empty, so playGame gives the reason.
        if (gameState.gameOver) {
            const bool whiteLeft = gameState.onBoard[PLAYER_WHITE] > 0;
            const bool blackLeft = gameState.onBoard[PLAYER_BLACK] > 0;
            result_.winnerColour = whiteLeft && !blackLeft   ? PLAYER_WHITE
                                   : blackLeft && !whiteLeft ? PLAYER_BLACK
                                                             : -1;
            throw GameStopped{};
        }
        timeTurns();
        // Once the play or reinforcement phase has been seen, inPlay_ stays set. Changes of side
        // during placement count no turns but still restart the stall clock below.
        if (gameState.playPhase || gameState.reinforcementPhase) {
            inPlay_ = true;
        }
        if (gameState.currentPlayer != lastPlayer_) {
            result_.turns += inPlay_ ? 1 : 0;
            lastTurnFrame_ = result_.frames;
        }
        lastPlayer_ = gameState.currentPlayer;
        // Example: at the default limit of 500, the 500th change of side in play stops the game as
        // unfinished.
        if (result_.turns >= turnLimit_) {
            result_.why = "turn limit";
            throw GameStopped{};
        }
        // More than kStallFrames frames since the last change of side ends the game. Example: a
        // change at frame 100 and no further change by frame 40101.
        if (result_.frames - lastTurnFrame_ > kStallFrames) {
            result_.why = "no turn ends";
            throw GameStopped{};
        }
    }

    // A computer's turn ends in the first frame after which the game no longer asks its side.
    void timeTurns() {
        // turnFrom_ holds the frame count at which the side was first seen asked. When a computer
        // side is no longer asked, the difference is one turn in frames, filed as a move or a
        // placement by the phase at its start. Example: asked from frame 100 and no longer at
        // frame 130 gives 30 frames, 0.5 s in the summary.
        for (int side = 0; side < 2; ++side) {
            const bool hasTurn = computer::sideHasTurn(gameState, side);
            if (computer_[side] && turnFrom_[side] >= 0 && !hasTurn) {
                const double frames = result_.frames - turnFrom_[side];
                (turnInPlay_[side] ? summary_.moveFrames : summary_.placementFrames)
                    .push_back(frames);
            }
            if (hasTurn && turnFrom_[side] < 0) {
                turnFrom_[side] = result_.frames;
                turnInPlay_[side] = gameState.playPhase != 0;
            } else if (!hasTurn) {
                turnFrom_[side] = -1;
            }
        }
    }

    Player* players_[2];
    int turnLimit_;
    bool computer_[2];
    Summary& summary_;
    GameResult& result_;
    Recorder* recorder_;
    // The last frame number booked by afterFrame.
    int lastFrame_ = 0;
    // 0 before the menu press, 1 from the press until the release.
    int startStage_ = 0;
    bool started_ = false;
    bool inPlay_ = false;
    std::uint8_t lastPlayer_ = 0;
    // The frame count at the last change of side, where the stall clock starts.
    int lastTurnFrame_ = 0;
    // Whether each side pressed in the records of the current frame; afterFrame reads it and
    // clears it.
    bool pressedBy_[2] = {false, false};
    int turnFrom_[2] = {-1, -1};  // the frame after which the game asked the side, or -1
    bool turnInPlay_[2] = {false, false};
    Snapshot before_{};
};

// Gives each game and side its own seed from the one seed: index*2+side+1 differs for every pair
// (game 0 white 1, black 2, game 1 white 3). The same mixing steps as ArenaRandom::next then
// spread the bits, so one seed replays the same series.
std::uint64_t gameSeed(std::uint64_t seed, int index, int side) {
    std::uint64_t value = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) * 2 +
                          static_cast<std::uint64_t>(side) + 1;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

}  // namespace

// Cells are stored by column, x * BOARD_ROWS + y, so the loops are swapped to print by rows. Each
// cell takes two characters, ". " or a letter and a digit, so the columns line up.
void printBoard(const Board& board, std::FILE* out) {
    for (int y = 0; y < BOARD_ROWS; ++y) {
        std::string line;
        for (int x = 0; x < BOARD_COLUMNS; ++x) {
            // A copy, so updateCellLevel below leaves the caller's board unchanged.
            Cell cell = board.cells[x * BOARD_ROWS + y];
            if (x > 0) {
                line += ' ';
            }
            if (cell.occupied == -1) {
                line += ". ";
                continue;
            }
            updateCellLevel(cell);  // as the next frame's drawing will have it
            line += cell.owner == PLAYER_WHITE ? 'W' : 'B';
            line += static_cast<char>('0' + std::clamp(cell.level, 0, 9));
        }
        std::fprintf(out, "  %s\n", line.c_str());
    }
}

// Sorts its own copy of the values and picks the nearest rank: rank = percent/100*(n-1), rounded
// half up. Example with 5 values: 50 gives index 2, 99 gives 3.96 and so index 4, and 100 always
// gives the largest.
double percentile(std::vector<double> values, double percent) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const double rank = percent / 100.0 * static_cast<double>(values.size() - 1);
    return values[static_cast<std::size_t>(rank + 0.5)];
}

namespace {

// The reason given when the game's own code ended rather than the driver; it is compared by value
// below.
const std::string kProgramEnded = "the program ended";

// Runs the game to its end with the driver; says in `result` why it stopped when the program
// itself ended, with the last thing it said.
void runToTheEnd(const std::shared_ptr<GameDriver>& driver, GameResult& result) {
    // The lambda holds a copy of the shared pointer, so the driver lives as long as the platform
    // keeps the lambda, until playGame clears it.
    hl::setDriver([driver] { return (*driver)(); });
    try {
        // A normal return, a process exit and an ended run all mean the program stopped by itself.
        // GameStopped leaves why as the driver set it.
        gameMain();
        result.why = kProgramEnded;
    } catch (const GameStopped&) {
    } catch (const hl::ProcessExit&) {
        result.why = kProgramEnded;
    } catch (const hl::RunEnded&) {
        result.why = kProgramEnded;
    }
    if (result.why == kProgramEnded && !hl::debugLines().empty()) {
        // The game says why it gave up (a sound it could not load, a display that failed) in
        // its debugger line; without it the summary would only show games of no frames.
        std::string said = hl::debugLines().back();
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r')) {
            said.pop_back();
        }
        result.why += "; it last said: " + said;
    }
}

// The board, the state and the sounds at the end of the game.
void keepTheEnd(GameResult& result) {
    result.finalBoard = board;
    result.finalState = gameState;
    // Sound events whose buffer maps to no sound id (a negative id) are left out; the others keep
    // their frame.
    for (const hl::SoundEvent& event : hl::soundLog()) {
        const int id = kit::soundIdOf(event.bufferHandle);
        if (id >= 0) {
            result.sounds.emplace_back(event.frame, id);
        }
    }
}

// Writes the game's recording as game-NNNN.txt in the folder; false when it cannot.
bool writeRecording(Recorder& recorder, const std::string& folder, int index) {
    // Writes the frames counted after the last records first. The file name counts games from 1:
    // index 0 gives game-0001.txt.
    recorder.flushFrames();
    char name[32];
    std::snprintf(name, sizeof name, "game-%04d.txt", index + 1);
    std::error_code ignored;
    // Errors here are ignored: runArena made the folder already, and a failing fopen below reports
    // any problem.
    std::filesystem::create_directories(folder, ignored);
    const std::filesystem::path path = std::filesystem::path(folder) / name;
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    const bool written =
        file != nullptr && std::fwrite(recorder.text().data(), 1, recorder.text().size(), file) ==
                               recorder.text().size();
    // fclose runs only when fopen succeeded. A failed open, a short write or a failed close each
    // give false.
    return file != nullptr && std::fclose(file) == 0 && written;
}

// Every game adds its turns to gameTurns. Only games with a winner add to finishedTurns and to
// that player's wins; the others count as unfinished.
void countInSummary(const GameResult& result, Summary& summary) {
    summary.frames += result.frames;
    summary.idleClicks += result.idleClicks;
    summary.gameTurns.push_back(result.turns);
    if (result.winner >= 0) {
        ++summary.wins[result.winner];
        summary.finishedTurns.push_back(result.turns);
    } else {
        ++summary.unfinished;
    }
}

}  // namespace

GameResult playGame(const Options& options, int index, Summary& summary) {
    // With --swap, odd indexes give the --black player white, so the two players take turns at
    // each colour. A game played alone with --only keeps the colours it has in the series.
    const bool swapped = options.swap && index % 2 == 1;
    // Player 0 is the --white player, player 1 the --black player.
    const PlayerChoice& whiteChoice = swapped ? options.black : options.white;
    const PlayerChoice& blackChoice = swapped ? options.white : options.black;
    computer::HandPace pace = computer::kNormalPace;
    // The return value is ignored, so an unknown name leaves the normal pace; arenaMain accepts
    // only names that paceByName knows.
    computer::paceByName(options.pace, pace);
    std::unique_ptr<Player> white =
        makePlayer(whiteChoice, PLAYER_WHITE, gameSeed(options.seed, index, 0), pace);
    std::unique_ptr<Player> black =
        makePlayer(blackChoice, PLAYER_BLACK, gameSeed(options.seed, index, 1), pace);

    GameResult result;
    Recorder recorder;
    Recorder* recording = options.recordDir.empty() ? nullptr : &recorder;
    if (recording != nullptr) {
        // A first line starting with # names the game, the players and the seed.
        recorder.text() = "# gorvendal-arena game " + std::to_string(index + 1) + ": white " +
                          whiteChoice.name() + ", black " + blackChoice.name() + ", seed " +
                          std::to_string(options.seed) + "\n";
    }
    // Called before every game, and releaseAll and clearing the driver follow it, so the games of
    // a series run one after another in one process.
    kit::startFreshRun();
    runToTheEnd(std::make_shared<GameDriver>(white.get(), black.get(),
                                             whiteChoice.kind == PlayerChoice::Kind::Computer,
                                             blackChoice.kind == PlayerChoice::Kind::Computer,
                                             options.turnLimit, summary, result, recording),
                result);
    keepTheEnd(result);
    releaseAll();
    hl::setDriver(nullptr);
    if (result.winnerColour >= 0) {
        // winner counts players, not colours: in a swapped game a white win goes to player 1, the
        // --black player.
        result.winner = result.winnerColour == PLAYER_WHITE ? (swapped ? 1 : 0) : (swapped ? 0 : 1);
    } else if (result.why.empty()) {
        result.why = "no side left";
    }
    if (recording != nullptr && !writeRecording(recorder, options.recordDir, index)) {
        result.recordFailed = true;
    }
    countInSummary(result, summary);
    return result;
}

int runArena(const Options& options, std::FILE* out) {
    // The record folder is made before any game, so a folder that cannot be made stops the run
    // with status 1 before anything is played.
    if (!options.recordDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.recordDir, error);
        if (error) {
            std::fprintf(stderr, "gorvendal-arena: cannot make %s\n", options.recordDir.c_str());
            return 1;
        }
    }
    Summary summary;
    const std::string names[2] = {options.white.name(), options.black.name()};
    for (int index = 0; index < options.games; ++index) {
        // --only skips by game number without changing index, so a chosen game keeps the seed and
        // colours it has in the whole series.
        if (!options.only.empty() &&
            std::find(options.only.begin(), options.only.end(), index + 1) == options.only.end()) {
            continue;
        }
        const bool swapped = options.swap && index % 2 == 1;
        const GameResult result = playGame(options, index, summary);
        const std::string white = swapped ? names[1] : names[0];
        const std::string black = swapped ? names[0] : names[1];
        std::string outcome;
        if (result.winner >= 0) {
            outcome = (result.winner == 0 ? "white-player " : "black-player ") +
                      names[result.winner] + " (" +
                      (result.winnerColour == PLAYER_WHITE ? "white" : "black") + ")";
        } else {
            // The pieces left show who was ahead when it stopped.
            outcome = "unfinished (" + result.why + ", pieces left " +
                      std::to_string(result.finalState.onBoard[PLAYER_WHITE]) + " white, " +
                      std::to_string(result.finalState.onBoard[PLAYER_BLACK]) + " black)";
        }
        std::fprintf(out, "game %d: white %s, black %s: %s, %d turns, %d frames\n", index + 1,
                     white.c_str(), black.c_str(), outcome.c_str(), result.turns, result.frames);
        if (options.showBoards && result.winner < 0) {
            printBoard(result.finalBoard, out);
        }
        if (result.frames == 0) {
            // Not a game at all: every other game would end the same way.
            std::fprintf(stderr,
                         "gorvendal-arena: the game could not start here; run it in the game's "
                         "folder (build/game), beside its waves\n");
            return 1;
        }
        if (result.recordFailed) {
            std::fprintf(stderr, "gorvendal-arena: cannot write the recording of game %d in %s\n",
                         index + 1, options.recordDir.c_str());
            return 1;
        }
        if (result.idleClicks > 0) {
            std::fprintf(out, "game %d: %d clicks of the computer did nothing\n", index + 1,
                         result.idleClicks);
        }
        std::fflush(out);
    }
    // Counts only the games played, which with --only can be fewer than --games.
    const int played = summary.wins[0] + summary.wins[1] + summary.unfinished;
    std::fprintf(out, "summary: %d games; --white %s won %d, --black %s won %d, unfinished %d\n",
                 played, names[0].c_str(), summary.wins[0], names[1].c_str(), summary.wins[1],
                 summary.unfinished);
    std::fprintf(out, "turns per game: median %.0f, of the games won %.0f\n",
                 percentile(summary.gameTurns, 50), percentile(summary.finishedTurns, 50));
    std::fprintf(out, "frames: %lld; computer clicks that did nothing: %d\n", summary.frames,
                 summary.idleClicks);
    // Percentile 100 is the largest value; microseconds are divided by 1000 to give milliseconds.
    std::fprintf(out,
                 "thinking per frame with the turn: median %.3f ms, 99th percentile %.3f ms, "
                 "maximum %.3f ms (%zu frames)\n",
                 percentile(summary.turnFrameMicros, 50) / 1000,
                 percentile(summary.turnFrameMicros, 99) / 1000,
                 percentile(summary.turnFrameMicros, 100) / 1000, summary.turnFrameMicros.size());
    std::fprintf(out,
                 "thinking per frame that searched: median %.3f ms, 99th percentile %.3f ms, "
                 "maximum %.3f ms (%zu frames)\n",
                 percentile(summary.searchFrameMicros, 50) / 1000,
                 percentile(summary.searchFrameMicros, 99) / 1000,
                 percentile(summary.searchFrameMicros, 100) / 1000,
                 summary.searchFrameMicros.size());
    // Game time at the game's 60 frames a second.
    std::fprintf(out,
                 "computer's moves at %s pace: median %.2f s, 90th percentile %.2f s of game time "
                 "(%zu moves); placements: median %.2f s, 90th percentile %.2f s (%zu)\n",
                 options.pace.c_str(), percentile(summary.moveFrames, 50) / 60,
                 percentile(summary.moveFrames, 90) / 60, summary.moveFrames.size(),
                 percentile(summary.placementFrames, 50) / 60,
                 percentile(summary.placementFrames, 90) / 60, summary.placementFrames.size());
    // Status 3 marks a series in which some computer click changed nothing. The errors above
    // return 1, and arenaMain returns 2 for a bad command line.
    return summary.idleClicks == 0 ? 0 : 3;
}

namespace {

constexpr const char* kUsage =
    "usage: gorvendal-arena --white P --black P --games N [--seed S] [--swap] [--record DIR]\n"
    "                       [--pace slow|normal|fast] [--boards] [--only N,N,...]\n"
    "  P: random | greedy | computer:1 | computer:2 | computer:3\n"
    "  --pace: the computer's hand, as the game's --pace (normal when left out)\n"
    "  --boards: the last board of every unfinished game under its line\n"
    "  --only: of the N games, play only these (numbered from 1), each as in the whole series\n";

// Accepts only a whole decimal number in low..high. errno catches a value outside long long's
// range, end == text an empty text or no digits, and *end a trailing character. Example: 12x and
// the empty text both fail, and value keeps what it held.
bool parseNumber(const char* text, long long low, long long high, long long& value) {
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

// "3,17,40": game numbers (from 1), added to `only`.
bool parseGameList(const std::string& text, std::vector<int>& only) {
    // Splits at each comma, with text.size() standing for the end once no comma is left, and every
    // piece must be a number from 1 to 1000000. The loop also runs once after a trailing comma, so
    // 3, fails, and so does an empty text. Numbers are added to what only already holds, so a
    // second --only adds to the first.
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        long long number = 0;
        if (!parseNumber(text.substr(start, comma - start).c_str(), 1, 1000000, number)) {
            return false;
        }
        only.push_back(static_cast<int>(number));
        start = comma + 1;
    }
    return !only.empty();
}

}  // namespace

// An unknown option, a missing value or a value that does not parse falls through to the
// bad-argument branch with exit status 2. Example: --games 0 is outside 1..1000000, so it is
// reported as a bad argument. --white, --black and --games are required.
int arenaMain(int argc, char** argv) {
    Options options;
    bool haveWhite = false;
    bool haveBlack = false;
    bool haveGames = false;
    // Used only to check the --pace name here; playGame looks the pace up again from the name.
    computer::HandPace unusedPace{};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long long number = 0;
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--swap") {
            options.swap = true;
        } else if (arg == "--boards") {
            options.showBoards = true;
        } else if (arg == "--white" && hasValue && parsePlayerChoice(argv[i + 1], options.white)) {
            haveWhite = true;
            ++i;
        } else if (arg == "--black" && hasValue && parsePlayerChoice(argv[i + 1], options.black)) {
            haveBlack = true;
            ++i;
        } else if (arg == "--games" && hasValue && parseNumber(argv[i + 1], 1, 1000000, number)) {
            options.games = static_cast<int>(number);
            haveGames = true;
            ++i;
        } else if (arg == "--seed" && hasValue &&
                   parseNumber(argv[i + 1], 0, 0x7FFFFFFFFFFFFFFFll, number)) {
            options.seed = static_cast<std::uint64_t>(number);
            ++i;
        } else if (arg == "--pace" && hasValue && computer::paceByName(argv[i + 1], unusedPace)) {
            options.pace = argv[++i];
        } else if (arg == "--only" && hasValue && parseGameList(argv[i + 1], options.only)) {
            ++i;
        } else if (arg == "--record" && hasValue) {
            // Any text is taken as the folder; runArena reports a folder it cannot make.
            options.recordDir = argv[++i];
        } else {
            std::fprintf(stderr, "gorvendal-arena: bad argument %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (!haveWhite || !haveBlack || !haveGames) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return runArena(options, stdout);
}

}  // namespace arena
