/*
 * Feeds raw fuzzer bytes to the game's own readers and reports the first broken promise as a
 * sentence, or an empty string when every check holds. picture, wave, savedGame and options first
 * write the bytes to a fixed relative path, so enterScratchFolder must have run first: it moves
 * into a fresh folder and makes the "sauv" folder there. script parses the bytes as text directly.
 * savedGame and options also reset the process state, so each input starts from the same game.
 * When the scratch file cannot be written, the entry returns empty and nothing is tested.
 */
#include "fuzz_entries.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "display/sprites.h"
#include "kit/script.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "record/base64.h"
#include "screens/options.h"
#include "screens/saved_game.h"
#include "sound/wave_image.h"

namespace fuzz_entries {
namespace {

// Returns false if the file cannot be opened, cannot be written in full, or cannot be closed. An
// empty input still makes an empty file.
bool writeInput(const char* path, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    // With size 0 the short circuit skips fwrite entirely, so data is never touched and may be
    // null.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose is evaluated first, so the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}

std::string cellText(int x, int y) {
    return "cell (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// ---------------------------------------------------------------------------------------------
// Saved games
// ---------------------------------------------------------------------------------------------

// A game in progress, with pieces everywhere the file might or might not reach (column 19 and
// row 14 included) and a selection, so that what a load leaves behind is seen.
void setUpGameInProgress() {
    resetProcessState();
    resetGame();
    for (int x = 0; x < BOARD_COLUMNS; ++x) {
        for (int y = 0; y < BOARD_ROWS; ++y) {
            // Fills roughly one cell in three, with owners alternating by x + y. For example (3,
            // 0) gets owner 1 and piece id 3, while (19, 14) stays empty because 19 + 28 = 47
            // leaves remainder 2.
            if ((x + 2 * y) % 3 == 0) {
                placePiece(x, y, (x + y) % 2, x % 8);
            }
        }
    }
    updateLevels();
    // These values all differ from what checkLoadedGame demands after a load. A loader that leaves
    // any of them untouched is caught: the phases, the captures count of 1, the reserve of 3 and
    // the selection.
    gameState.placementPhase = 0;
    gameState.playPhase = 1;
    gameState.selectionActive = 1;
    gameState.selectedX = 19;
    gameState.selectedY = 14;
    gameState.currentPlayer = PLAYER_BLACK;
    gameState.capturesThisTurn = 1;
    gameState.reserve[PLAYER_WHITE] = 3;
}

// What decisions 3 to 5 of the game's design promise of any loaded game.
std::string checkLoadedGame() {
    // Walks every cell and then the game-wide fields. It returns the text of the first violated
    // rule, or an empty string.
    const GameState& g = gameState;
    int held[2] = {0, 0};
    for (int x = 0; x < BOARD_COLUMNS; ++x) {
        for (int y = 0; y < BOARD_ROWS; ++y) {
            const Cell& cell = cellAt(x, y);
            // Occupied means occupied is not -1. The owner is checked before it indexes held, so a
            // stray owner cannot write outside the two counters.
            if (cell.occupied != -1) {
                if (cell.owner != PLAYER_WHITE && cell.owner != PLAYER_BLACK) {
                    return cellText(x, y) + " holds a piece of owner " + std::to_string(cell.owner);
                }
                ++held[cell.owner];
            }
            // Applies to every cell, empty ones too: both move counts must be at least 1.
            if (cell.movesLeft < 1 || cell.movesPerTurn < 1) {
                return cellText(x, y) + " has moves " + std::to_string(cell.movesLeft) + "/" +
                       std::to_string(cell.movesPerTurn);
            }
        }
    }
    // The selection must lie on the board whether or not selectionActive is set.
    if (g.selectedX < 0 || g.selectedX >= BOARD_COLUMNS || g.selectedY < 0 ||
        g.selectedY >= BOARD_ROWS) {
        return "the selection (" + std::to_string(g.selectedX) + ", " +
               std::to_string(g.selectedY) + ") is off the board";
    }
    // Each side's recorded count must equal the pieces actually found. A loaded game starts its
    // play phase with nothing left in reserve.
    for (int side = 0; side < 2; ++side) {
        if (g.onBoard[side] != held[side]) {
            return "side " + std::to_string(side) + " counts " + std::to_string(g.onBoard[side]) +
                   " pieces but holds " + std::to_string(held[side]);
        }
        if (g.reserve[side] != 0) {
            return "a reserve is left after the load";
        }
    }
    if (g.playPhase != 1 || g.placementPhase != 0 || g.reinforcementPhase != 0 ||
        g.capturesThisTurn != 0 || g.gameOver != 0 || g.demoMode != 0 ||
        g.victorySoundPlayed != 0) {
        return "the loaded game is not simply in its play phase";
    }
    return {};
}

// The state that a save followed by a load must give back unchanged. It holds a full copy of the
// board, so a later load cannot alter it.
struct SavedPart {
    Board board;
    std::uint8_t blinkHidden;
    std::int32_t selectedX;
    std::int32_t selectedY;
    std::uint8_t selectionActive;
    std::uint8_t currentPlayer;
};

SavedPart savedPart() {
    const GameState& g = gameState;
    return SavedPart{board,       g.blinkHidden,     g.selectedX,
                     g.selectedY, g.selectionActive, g.currentPlayer};
}

// Cells are compared member by member over these eight members only, so bytes between members play
// no part. Cell index i is converted back as x = i / BOARD_ROWS and y = i % BOARD_ROWS, matching i
// = x * BOARD_ROWS + y.
std::string compareSavedPart(const SavedPart& a, const SavedPart& b) {
    for (int i = 0; i < BOARD_CELLS; ++i) {
        const Cell& p = a.board.cells[i];
        const Cell& q = b.board.cells[i];
        if (p.owner != q.owner || p.pieceId != q.pieceId || p.occupied != q.occupied ||
            p.kills != q.kills || p.level != q.level || p.movesLeft != q.movesLeft ||
            p.movesPerTurn != q.movesPerTurn || p.highlighted != q.highlighted) {
            return cellText(i / BOARD_ROWS, i % BOARD_ROWS) + " differs after a save and a load";
        }
    }
    if (a.blinkHidden != b.blinkHidden || a.selectedX != b.selectedX ||
        a.selectedY != b.selectedY || a.selectionActive != b.selectionActive ||
        a.currentPlayer != b.currentPlayer) {
        return "the selection or the player to move differs after a save and a load";
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// The options file, read the way the format "%s\n%d\n%s" reads it, from memory
// ---------------------------------------------------------------------------------------------

bool isSpaceByte(std::uint8_t c) {
    // These are the six bytes the C locale treats as white space, which is what the scanf
    // directives skip.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A cursor over the raw input that mimics scanf's %s and %d. The test can then predict what
// reading "%s\n%d\n%s" from the file stores, without going through stdio.
struct Scan {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    void skipSpace() {
        while (at < size && isSpaceByte(data[at])) {
            ++at;
        }
    }
    // Like %s, it skips white space and then takes every byte up to the next space or the end. It
    // fails only when nothing but white space is left, and then leaves out untouched.
    bool word(std::string& out) {
        skipSpace();
        if (at == size) {
            return false;
        }
        out.clear();
        while (at < size && !isSpaceByte(data[at])) {
            out.push_back(static_cast<char>(data[at++]));
        }
        return true;
    }
    // Like %d, it accepts an optional sign followed by at least one digit. A bare sign or a
    // non-digit fails after consuming the sign. A value out of int's range is counted here as a
    // failed read.
    bool number(int& value) {
        skipSpace();
        bool negative = false;
        if (at < size && (data[at] == '+' || data[at] == '-')) {
            negative = data[at] == '-';
            ++at;
        }
        if (at == size || data[at] < '0' || data[at] > '9') {
            return false;
        }
        long long magnitude = 0;
        bool tooLarge = false;
        while (at < size && data[at] >= '0' && data[at] <= '9') {
            // Once tooLarge is set, accumulation stops, so even a very long digit run cannot
            // overflow the long long.
            magnitude = tooLarge ? magnitude : magnitude * 10 + (data[at] - '0');
            // The limit is 2147483648 rather than INT_MAX so that "-2147483648" still reads as
            // INT_MIN. The same digits without a minus sign fail on the next check.
            tooLarge = tooLarge || magnitude > 2147483648LL;
            ++at;
        }
        if (tooLarge || (!negative && magnitude > INT_MAX)) {
            return false;
        }
        value = static_cast<int>(negative ? -magnitude : magnitude);
        return true;
    }
};

// ---------------------------------------------------------------------------------------------
// Scripts, written back out
// ---------------------------------------------------------------------------------------------

std::string commandText(const kit::Command& c) {
    using kit::CommandKind;
    // Writes each command in the script syntax parseScript reads, so the round trip in script()
    // can compare commands member by member.
    switch (c.kind) {
        case CommandKind::Move:
            return "move " + std::to_string(c.a) + " " + std::to_string(c.b);
        case CommandKind::Press:
            return "press";
        case CommandKind::Release:
            return "release";
        case CommandKind::RightPress:
            return "rpress";
        case CommandKind::RightRelease:
            return "rrelease";
        case CommandKind::EscapeDown:
            return "escape down";
        case CommandKind::EscapeUp:
            return "escape up";
        case CommandKind::Frame:
            return "frame " + std::to_string(c.a);
        case CommandKind::FocusOut:
            return "focus out";
        case CommandKind::FocusIn:
            return "focus in";
        case CommandKind::Close:
            return "close";
        case CommandKind::LoseSurfaces:
            return "lose-surfaces";
        case CommandKind::Dump:
            return "dump " + c.path;
        case CommandKind::Shot:
            return "shot " + c.path;
        case CommandKind::Computer:
            // Side 0 is written as white and any other value as black.
            return std::string("computer ") + (c.a == 0 ? "white " : "black ") +
                   std::to_string(c.b);
        case CommandKind::Put:
            // Empty data is written as a lone "-" instead of an empty base64 word.
            return "put " + c.path + " " +
                   (c.data.empty() ? std::string("-") : encodeBase64(c.data));
        case CommandKind::Check: {
            char hex[16];
            // Exactly eight lowercase hexadecimal digits, zero-padded, for example 0x1f becomes
            // "0000001f".
            std::snprintf(hex, sizeof hex, "%08x", c.sum);
            return std::string("check ") + hex;
        }
        case CommandKind::TakeBack:
            return "takeback";
    }
    // Reached only for a kind value outside the listed cases. It yields an empty line.
    return {};
}

}  // namespace

// Loads the written bytes into a freshly made sheet of one sprite size. It then checks that the
// sheet kept its size, that a failed load left the pixels alone, and that no platform object is
// left behind.
std::string picture(const std::uint8_t* data, std::size_t size) {
    if (!writeInput("fuzz.bmp", data, size)) {
        return {};  // nothing to test when the scratch folder cannot be written
    }
    // The sheet of the result pictures (3200 x 600) takes a hundred times longer to fill than
    // the others: it gets one input in 43, the six others share the rest.
    constexpr int kSmallerSheets[6] = {SPRITE_CURSOR, SPRITE_GRID, SPRITE_PAWN,
                                       SPRITE_MENU,   SPRITE_OK,   SPRITE_LETTERS};
    // Example: a 50-byte input gives pick 7, and 7 % 6 = 1 selects SPRITE_GRID. An 86-byte input
    // gives pick 0 and selects SPRITE_SCREENS. Picks 1 to 42 hit each of the six smaller sheets
    // seven times.
    const int pick = static_cast<int>(size % 43);
    const int sheet = pick == 0 ? SPRITE_SCREENS : kSmallerSheets[pick % 6];
    const int width = spriteSheets[sheet].width;
    const int height = spriteSheets[sheet].height;
    // Counted before the display and the sheet exist, so while both are alive the expected count
    // is objectsBefore + 2.
    const int objectsBefore = plat::liveObjectCount();
    const plat::Handle display = plat::createDisplay();
    const plat::Handle surface = plat::createSurface(display, width, height, colourKey);
    if (display == plat::kNoHandle || surface == plat::kNoHandle) {
        return "the display or the sheet could not be made";
    }
    // A recognisable sheet, so that a failed load is seen to leave it alone.
    std::vector<std::uint16_t> before(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The upper bits of the scaled index vary from pixel to pixel, so an overwrite of even
        // part of the sheet changes the vector.
        before[i] = static_cast<std::uint16_t>(i * 2654435761u >> 16);
    }
    plat::headless::setSurfacePixels(surface, before);

    const bool loaded = loadBitmapIntoSurface(surface, "fuzz.bmp");

    std::string problem;
    int w = 0;
    int h = 0;
    const std::vector<std::uint16_t>* after = plat::headless::surfacePixels(surface, &w, &h);
    // The checks are exclusive, so only the first problem found is reported.
    if (after == nullptr || w != width || h != height || after->size() != before.size()) {
        problem = "the sheet changed its size";
    } else if (!loaded && *after != before) {
        problem = "a picture that did not load changed the sheet";
    } else if (plat::liveObjectCount() != objectsBefore + 2) {
        problem = "loading a picture left an object behind";
    } else if (!plat::getSurfaceDc(surface)) {
        problem = "the sheet's device context was not given back";
    }
    // The context, the sheet and the display are released whatever was found, so the object count
    // is back where it started for the next input.
    plat::releaseSurfaceDc(surface);
    plat::release(surface);
    plat::release(display);
    if (problem.empty() && plat::liveObjectCount() != objectsBefore) {
        problem = "releasing the sheet and the display left objects behind";
    }
    return problem;
}

// Loads the written file as a wave image and checks it against the bytes. It then exercises
// readData's three ways of handing over data: into a given block, into a newly allocated one, and
// through no pointer.
std::string wave(const std::uint8_t* data, std::size_t size) {
    if (!writeInput("fuzz.wav", data, size)) {
        return {};
    }
    // The inner scope ends the image's life before the block count is compared again, so its
    // destructor's release is part of the check.
    const int blocksBefore = plat::liveBlockCount();
    std::string problem;
    {
        WaveImage image;
        const bool loaded = image.loadFile("fuzz.wav");
        // Any non-empty file must load, and an empty one must not.
        if (loaded != (size > 0)) {
            return loaded ? "an empty file loaded" : "a file that is there did not load";
        }
        if (loaded && (image.size != size || std::memcmp(image.data, data, size) != 0)) {
            return "the image is not the file byte for byte";
        }
        plat::WaveFormat format;
        const bool hasFormat = image.readFormat(format);
        const std::uint32_t count = image.dataSize();
        if (count > size) {
            return "the data size " + std::to_string(count) + " is more than the file holds";
        }
        if (count > 0 && !hasFormat) {
            return "sound data without a format";
        }

        // Blocks of exactly the size given, so that any write past them is caught.
        constexpr std::uint32_t kSmall = 16;
        auto small = std::make_unique<std::uint8_t[]>(kSmall);
        std::uint8_t* block = small.get();
        // A 16-byte block receives min(count, 16) bytes without the pointer moving. For example, a
        // data size of 40 copies 16 and a data size of 10 copies 10.
        std::uint32_t copied = image.readData(&block, kSmall);
        if (block != small.get() || copied > kSmall || copied > count ||
            copied != (count < kSmall ? count : kSmall)) {
            return "reading into a small block copied " + std::to_string(copied);
        }
        // Sixty-four bytes of spare room: the whole data must be copied, and no more than count.
        const std::uint32_t largeSize = count + 64;
        auto large = std::make_unique<std::uint8_t[]>(largeSize);
        block = large.get();
        copied = image.readData(&block, largeSize);
        if (block != large.get() || copied != count) {
            return "reading into a large block copied " + std::to_string(copied) + " of " +
                   std::to_string(count);
        }
        if (copied >= kSmall && std::memcmp(small.get(), large.get(), kSmall) != 0) {
            return "the small and the large block do not begin alike";
        }
        // A null block with capacity 0 asks readData to allocate. The result must be a block only
        // when there is data, and it must be freed with globalFree.
        block = nullptr;
        copied = image.readData(&block, 0);
        if (copied != count || (count > 0) != (block != nullptr)) {
            return "reading into a new block copied " + std::to_string(copied) + " of " +
                   std::to_string(count);
        }
        if (block != nullptr) {
            if (std::memcmp(block, large.get(), count) != 0) {
                problem = "the new block differs from the large one";
            }
            if (!plat::globalFree(block)) {
                problem = "the new block is not a block";
            }
        }
        // Later checks overwrite problem, so the last failing one is the one reported.
        if (image.readData(nullptr, 100) != 0) {
            problem = "reading through no pointer copied something";
        }
    }
    if (problem.empty() && plat::liveBlockCount() != blocksBefore) {
        problem = "the image's block was not given back";
    }
    return problem;
}

// Loads the written file over a game in progress and checks the result against checkLoadedGame. It
// then saves that game under a second name, loads it back over a fresh game in progress, and
// requires the saved part to match.
std::string savedGame(const std::uint8_t* data, std::size_t size) {
    if (!writeInput("sauv/ABCDE.SAV", data, size)) {
        return {};
    }
    setUpGameInProgress();
    // Every byte string is expected to load, under the name the file was just written as.
    if (!readSavedGame("ABCDE")) {
        return "a saved game that is there did not load";
    }
    std::string problem = checkLoadedGame();
    if (!problem.empty()) {
        return problem;
    }
    // The loaded game saves and loads again as it stands.
    const SavedPart loaded = savedPart();
    // A failed save shows up only as new debug lines, so the line count is compared across the
    // save.
    const std::size_t linesBefore = plat::headless::debugLines().size();
    writeSavedGame("BBBBB");
    if (plat::headless::debugLines().size() != linesBefore) {
        return "saving the loaded game failed";
    }
    // Re-creating the game in progress makes any field the second load fails to set differ from
    // loaded.
    setUpGameInProgress();
    if (!readSavedGame("BBBBB")) {
        return "the game just saved did not load";
    }
    problem = compareSavedPart(loaded, savedPart());
    return problem.empty() ? checkLoadedGame() : problem;
}

// Runs the game's reader on the written options file. It then predicts the resulting blink period
// and text buffer from the same bytes with Scan.
std::string options(const std::uint8_t* data, std::size_t size) {
    if (!writeInput("options.inf", data, size)) {
        return {};
    }
    resetProcessState();
    readOptionsFile();

    // The same items read from memory: what the period and the text buffer must hold.
    Scan scan{data, size};
    std::string word;
    std::string lastWord;
    // The period expected when the number is not read.
    int period = 25;
    int number = 0;
    // The reads stop at the first failure, as scanf does. A word followed by a failed number
    // leaves only that first word in lastWord.
    if (scan.word(word)) {
        lastWord = word;
        if (scan.number(number)) {
            period = number;
            if (scan.word(word)) {
                lastWord = word;
            }
        }
    }
    if (gameState.blinkPeriod != period) {
        return "blink period " + std::to_string(gameState.blinkPeriod) + ", expected " +
               std::to_string(period);
    }
    // A word longer than the buffer must appear cut to TEXT_BUFFER_SIZE - 1 bytes with a zero
    // after it. With no word at all, kept is 0 and the buffer must start with a zero.
    const std::size_t kept =
        lastWord.size() < TEXT_BUFFER_SIZE - 1 ? lastWord.size() : TEXT_BUFFER_SIZE - 1;
    if (std::memcmp(textBuffer, lastWord.data(), kept) != 0 || textBuffer[kept] != '\0') {
        return "the text buffer does not hold the last word read";
    }
    return {};
}

std::string script(const std::uint8_t* data, std::size_t size) {
    // Counts line starts: "a\nb" has 2 lines, "a\n" has 1, and empty text has 0.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = text.find('\n', start);
        start = end == std::string_view::npos ? text.size() : end + 1;
    }
    std::vector<kit::Command> commands;
    kit::ScriptError error;
    if (!kit::parseScript(text, commands, error)) {
        // A refused script passes, provided its error names an existing line and carries a
        // message. Empty text that fails therefore counts as a problem.
        if (error.line < 1 || error.line > lines || error.message.empty()) {
            return "error on line " + std::to_string(error.line) + " of " + std::to_string(lines) +
                   ": '" + error.message + "'";
        }
        return {};
    }
    std::string again;
    int previousLine = 0;
    for (const kit::Command& command : commands) {
        // Line numbers must strictly rise, so no line yields two commands and none lies past the
        // end.
        if (command.line <= previousLine || command.line > lines) {
            return "a command on line " + std::to_string(command.line);
        }
        previousLine = command.line;
        if (command.kind == kit::CommandKind::Frame && command.a < 0) {
            return "a negative frame count";
        }
        if ((command.kind == kit::CommandKind::Dump || command.kind == kit::CommandKind::Shot) &&
            (command.path.empty() || command.path.find_first_of(" \t\n") != std::string::npos)) {
            return "a path that is not one word";
        }
        // A carriage return before each line end: the parser drops exactly one.
        again += commandText(command) + "\r\n";
    }
    // The written-back script must parse to the same commands member by member, checked in order.
    std::vector<kit::Command> reparsed;
    if (!kit::parseScript(again, reparsed, error)) {
        return "the script written back out fails on line " + std::to_string(error.line) + ": " +
               error.message;
    }
    if (reparsed.size() != commands.size()) {
        return "the script written back out has another number of commands";
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const kit::Command& a = commands[i];
        const kit::Command& b = reparsed[i];
        if (a.kind != b.kind || a.a != b.a || a.b != b.b || a.path != b.path || a.data != b.data ||
            a.sum != b.sum) {
            return "command " + std::to_string(i + 1) + " reads otherwise written back out";
        }
    }
    return {};
}

// mkdtemp replaces the Xs in place, so pattern then names the new folder. Moving into it makes
// every relative path used by the entries land there. The "sauv" folder is needed by savedGame.
bool enterScratchFolder() {
    char pattern[] = "/tmp/gorvendal-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return false;
    }
    const std::string folder = pattern;
    return chdir(folder.c_str()) == 0 && plat::makeDirectory("sauv");
}

}  // namespace fuzz_entries
