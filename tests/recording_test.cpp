// Recordings: a run recorded as it goes replays to the same sounds, the same exit, the same saved
// files and the same state at every check; a damaged or cut recording ends in `diverged`, a
// script error or its cut, never anything worse; the recorder's file and folder handling.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/script.h"
#include "platform/headless/headless.h"
#include "record/base64.h"
#include "record/recorder.h"
#include "record/recording_files.h"
#include "record/state_checksum.h"
#include "replay/runner.h"
#include "runner_output.h"
#include "scratch_folder.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A script run by the runner in the current folder; with `recording`, recorded into it.
RunnerOutput runText(const std::string& script, std::string* recording = nullptr) {
    RunnerOutput run;
    std::vector<kit::Command> commands;
    kit::ScriptError error;
    if (!kit::parseScript(script, commands, error)) {
        run.status = 2;
        run.err = "error " + std::to_string(error.line) + ": " + error.message;
        return run;
    }
    std::FILE* record = recording != nullptr ? std::tmpfile() : nullptr;
    if (record != nullptr) {
        startRecordingTo(record, "a test");
    }
    run = runCommands(commands);
    if (record != nullptr) {
        stopRecording(0);
        *recording = readWholeFile(record);
        std::fclose(record);
    }
    return run;
}

int countLines(const std::string& text, const std::string& start) {
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        count += line.rfind(start, 0) == 0 ? 1 : 0;
    }
    return count;
}

// A folder like the game's: its pictures and sounds, an empty sauv/.
fs::path gameFolder(const fs::path& where) {
    const fs::path gameDir = GORVENDAL_GAME_DIR;
    fs::create_directories(where / "sauv");
    fs::create_directory_symlink(gameDir / "bitmaps", where / "bitmaps");
    fs::create_directory_symlink(gameDir / "waves", where / "waves");
    return where;
}

class Recording : public HeadlessGame {
  protected:
    // Runs `script` recorded in the working folder, then its recording in a fresh folder.
    void recordAndReplay(const std::string& script) {
        played = runText(script, &recording);
        fs::current_path(gameFolder(workDir / "replayed"));
        replayed = runText(recording);
        fs::current_path(workDir);
    }

    std::string recording;
    RunnerOutput played;
    RunnerOutput replayed;
};

std::string scenario(const char* name) {
    return fileText(fs::path(GORVENDAL_SOURCE_DIR) / "tests" / "scenarios" / name);
}

}  // namespace

// Whole features as the scenarios play them, and a few runs that end otherwise: each replays
// to the same output and passes every check.
TEST_F(Recording, ReplaysToTheSameOutputAndPassesEveryCheck) {
    struct Case {
        const char* what;
        std::string script;
    };
    const Case cases[] = {
        {"the menu", scenario("menu.txt")},
        {"a save and a load", scenario("save_load.txt")},
        {"a whole game", scenario("whole_game.txt")},
        {"closed from outside", "frame 70\nmove 5 5\nframe\nclose\n"},
        {"focus lost and regained, Escape held",
         "frame 3\nfocus out\nframe 5\nfocus in\nescape down\nframe 2\nescape up\nframe 130\n"
         "close\n"},
        {"surfaces lost", "frame 4\nmove 3 0\nlose-surfaces\nframe 3\n"},
        // The computer's clicks are recorded as the mouse's records: its replay needs no
        // computer command.
        {"the computer places white's first piece",
         "computer white 1\nframe\nmove 10 -203\npress\nframe 3\nrelease\nframe 400\nclose\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool computer = c.script.rfind("computer", 0) == 0;
        fs::remove_all(workDir / "replayed");
        fs::remove_all(workDir / "sauv");
        fs::create_directory(workDir / "sauv");
        recordAndReplay(c.script);
        EXPECT_EQ(played.status, 0) << played.err;
        EXPECT_EQ(replayed.status, 0) << replayed.out << replayed.err;
        EXPECT_EQ(replayed.out, played.out);
        EXPECT_EQ(countLines(replayed.out, "diverged"), 0);
        EXPECT_GE(countLines(recording, "check "), 1) << recording;
        EXPECT_EQ(countLines(recording, "#"), 4) << recording;  // three of header, one of end
        EXPECT_EQ(countLines(recording, "computer"), 0);
        if (computer) {
            // More motion than the script's one move: the computer's hand.
            EXPECT_GT(countLines(recording, "move"), 10) << recording;
        }
        for (const auto& entry : fs::directory_iterator(workDir / "sauv")) {
            EXPECT_EQ(fileText(workDir / "replayed" / "sauv" / entry.path().filename()),
                      fileText(entry.path()))
                << entry.path();
        }
    }
}

// Frames the recording runs: the sum of its frame commands.
int framesOf(const std::string& recording) {
    int frames = 0;
    std::istringstream lines(recording);
    for (std::string line; std::getline(lines, line);) {
        if (line == "frame") {
            ++frames;
        } else if (line.rfind("frame ", 0) == 0) {
            frames += std::stoi(line.substr(6));
        }
    }
    return frames;
}

// A run that stops without an end (the process crashed) leaves every frame that ended in its
// file, idle ones included, as a script that replays them. A pipe, which cannot be written over,
// gets the same lines once the idle run ends.
TEST_F(Recording, ARunCutShortLeavesEveryEndedFrameInTheFile) {
    struct Case {
        const char* what;
        std::string script;
        int frames;
    };
    const Case cases[] = {
        {"one idle frame", "frame\n", 1},
        {"idle up to a check", "frame 60\n", 60},
        {"idle past a check", "frame 61\n", 61},
        {"idle after input", "frame 3\nmove 5 5\nframe\nframe 59\n", 63},
        {"input in the last frame", "frame 70\nmove 1 0\nframe\n", 71},
        {"idle across a lost focus", "frame 5\nfocus out\nframe 3\nfocus in\nframe 9\n", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<kit::Command> commands;
        kit::ScriptError error;
        ASSERT_TRUE(kit::parseScript(c.script, commands, error)) << error.message;
        std::FILE* record = std::tmpfile();
        int ends[2] = {-1, -1};
        ASSERT_EQ(pipe(ends), 0);
        std::FILE* piped = fdopen(ends[1], "wb");
        std::FILE* out = std::tmpfile();
        startRecordingTo(record, "a test");
        EXPECT_EQ(replay::runScript(commands, out, out), 0);
        // Read while the recorder still has the file: nothing more will be written to it.
        const std::string cut = readWholeFile(record);
        stopRecording(0);
        EXPECT_EQ(framesOf(cut), c.frames) << cut;
        EXPECT_EQ(cut.find("# the run ended"), std::string::npos) << cut;
        fs::current_path(gameFolder(workDir / "replayed"));
        EXPECT_EQ(runText(cut).status, 0) << cut;
        fs::current_path(workDir);
        fs::remove_all(workDir / "replayed");

        // The same run recorded into a pipe, to its end: the same lines.
        startRecordingTo(piped, "a test");
        EXPECT_EQ(replay::runScript(commands, out, out), 0);
        stopRecording(0);
        std::fclose(piped);
        std::string throughPipe;
        char chunk[4096];
        for (ssize_t count; (count = read(ends[0], chunk, sizeof chunk)) > 0;) {
            throughPipe.append(chunk, static_cast<std::size_t>(count));
        }
        close(ends[0]);
        const auto body = [](const std::string& text) {
            std::string lines;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);) {
                lines += line.rfind('#', 0) == 0 ? "" : line + "\n";
            }
            return lines;
        };
        EXPECT_EQ(body(throughPipe), body(cut));
        std::fclose(record);
        std::fclose(out);
    }
}

// Menu button 4 ("Charger"), then A and OK five times, then A: the saved game AAAAA is loaded,
// frame after frame while the screen stays open; then the menu, and the window is closed.
std::string loadScript() {
    std::string script = "frame\nmove 10 20\npress\nframe\nrelease\nframe\n";
    script += "move -45 95\n";  // to the letter A (350..369 x 400..419)
    for (int i = 0; i < 5; ++i) {
        script +=
            "press\nframe\nrelease\nframe\nmove 20 30\npress\nframe\nrelease\nframe\n"
            "move -20 -30\n";
    }
    script += "press\nframe\nrelease\nframe 70\nclose\n";
    return script;
}

TEST_F(Recording, CarriesTheOptionsFileAndTheSavedGameItLoadsAsTheyWere) {
    writeFile("options.inf", "blink 7 end\n");
    // A saved game that the run did not make: the replay gets it from the recording.
    const std::string saved =
        fileText(fs::path(GORVENDAL_SOURCE_DIR) / "tests" / "data" / "small_position.SAV");
    writeFile("sauv/AAAAA.SAV", saved);
    recordAndReplay(loadScript());
    EXPECT_NE(recording.find("put options.inf " + encodeBase64("blink 7 end\n") + "\n"),
              std::string::npos)
        << recording;
    EXPECT_NE(recording.find("put sauv/AAAAA.SAV " + encodeBase64(saved) + "\n"), std::string::npos)
        << recording;
    // Loaded frame after frame while the screen stays open, the file is carried once.
    EXPECT_EQ(countLines(recording, "put sauv/"), 1);
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_EQ(replayed.out, played.out);
}

// The tap gives every frame once, numbered in order, idle ones too, with the lines the recording
// holds for it: the recording with its idle runs spelt out, less its comments, checks and this
// machine's own lines, is the tap's frames one after the other.
TEST_F(Recording, TheTapGivesEveryFrameAsTheRecordingHoldsIt) {
    const std::string cases[] = {
        scenario("save_load.txt"),
        "frame 4\nmove 3 0\nlose-surfaces\nframe 3\nescape down\nframe\nescape up\nframe 70\n",
        "frame 70\nmove 5 5\nframe\nclose\n",
    };
    for (const std::string& script : cases) {
        SCOPED_TRACE(script.substr(0, 40));
        fs::remove_all(workDir / "sauv");
        fs::create_directory(workDir / "sauv");
        std::string tapped;
        int lastFrame = 0;
        bool inOrder = true;
        setFrameTap([&](int frame, const std::string& lines) {
            inOrder = inOrder && frame == lastFrame + 1;
            lastFrame = frame;
            tapped += lines + "frame\n";
        });
        const RunnerOutput run = runText(script, &recording);
        setFrameTap(nullptr);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(inOrder);
        std::string expected;
        std::istringstream lines(recording);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("frame ", 0) == 0) {
                for (int i = std::stoi(line.substr(6)); i > 0; --i) {
                    expected += "frame\n";
                }
            } else if (line[0] != '#' && line.rfind("check ", 0) != 0 && line != "lose-surfaces" &&
                       line != "close") {
                expected += line + "\n";
            }
        }
        EXPECT_EQ(tapped, expected);
        EXPECT_EQ(lastFrame, framesOf(recording));
    }
}

// Out of sync is told: a check that fails, or a run that ends before a check it should reach.
TEST_F(Recording, AReplayThatTakesAnotherRoadEndsInDiverged) {
    std::string recordingText;
    runText("frame 61\nmove 5 0\nframe 10\nclose\n", &recordingText);
    fs::current_path(gameFolder(workDir / "elsewhere"));

    // The options file changed: the blink period differs from the first frame on.
    RunnerOutput run =
        runText("put options.inf " + encodeBase64("blink 3 end") + "\n" + recordingText);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "diverged 60\n");

    // Sounds that do not load: the start-up fails before the first check.
    fs::remove(workDir / "elsewhere" / "waves");
    run = runText(recordingText);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "exit 0 0\ndiverged 0\n");

    // A picture that does not load: the game runs, but the check tells it.
    fs::create_directory_symlink(fs::path(GORVENDAL_GAME_DIR) / "waves",
                                 workDir / "elsewhere" / "waves");
    fs::remove(workDir / "elsewhere" / "bitmaps");
    fs::create_directory(workDir / "elsewhere" / "bitmaps");
    for (const auto& entry : fs::directory_iterator(fs::path(GORVENDAL_GAME_DIR) / "bitmaps")) {
        if (entry.path().filename() != "ok.bmp") {
            fs::create_symlink(entry.path(),
                               workDir / "elsewhere" / "bitmaps" / entry.path().filename());
        }
    }
    run = runText(recordingText);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "diverged 60\n");
}

// Every cut at a line end, and a changed byte at every place of a small recording: the runner
// ends in `diverged`, a script error, or at the script's end; it never crashes and never writes
// anything but its own lines.
TEST_F(Recording, ACutOrDamagedRecordingNeverCrashesTheRunner) {
    writeFile("options.inf", "blink 9 end\n");
    writeFile("sauv/AAAAA.SAV",
              fileText(fs::path(GORVENDAL_SOURCE_DIR) / "tests" / "data" / "small_position.SAV"));
    std::string text;
    runText(loadScript(), &text);
    fs::current_path(gameFolder(workDir / "damaged"));
    auto wellFormed = [](const RunnerOutput& run) {
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("sound ", 0) != 0 && line.rfind("exit ", 0) != 0 &&
                line.rfind("diverged ", 0) != 0) {
                return false;
            }
        }
        return run.status == 0 || run.status == 2 || run.status == 3;
    };
    int cuts = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', end + 1)) {
        const RunnerOutput run = runText(text.substr(0, end + 1));
        EXPECT_TRUE(wellFormed(run)) << "cut after byte " << end << ": " << run.out;
        EXPECT_NE(run.status, 2) << "a cut at a line end is a whole script";
        ++cuts;
    }
    EXPECT_GT(cuts, 50);
    // Changed bytes, some 80 spread over the whole recording (a prime step apart, so that
    // every kind of line is hit).
    int diverged = 0;
    const std::size_t step = text.size() / 80 | 1;
    for (std::size_t at = 0; at < text.size(); at += step) {
        std::string damaged = text;
        damaged[at] = damaged[at] == '7' ? '3' : '7';
        const RunnerOutput run = runText(damaged);
        EXPECT_TRUE(wellFormed(run)) << "byte " << at << " changed: " << run.out;
        diverged += run.status == 3 ? 1 : 0;
    }
    EXPECT_GT(diverged, 0);
}

TEST(RecordingFiles, NamedByTheStartKeptToTheNewestAndOthersLeftAlone) {
    const ScratchFolder scratch("recordings");
    ASSERT_FALSE(scratch.path().empty());
    const fs::path folder = scratch.path() / "replays";
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 4;
    when.tm_mday = 1;
    when.tm_hour = 14;
    when.tm_min = 3;
    when.tm_sec = 22;
    when.tm_isdst = -1;
    const std::time_t start = std::mktime(&when);
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        std::string path;
        std::string why;
        std::FILE* file =
            createRecordingFile(folder.string(), start + (i < 2 ? 0 : i), 3, path, why);
        ASSERT_NE(file, nullptr) << why;
        std::fclose(file);
        paths.push_back(fs::path(path).filename().string());
        if (i == 0) {
            std::ofstream(folder / "notes.txt") << "mine";
        }
    }
    EXPECT_EQ(paths[0], "2024-05-01_14-03-22.txt");
    EXPECT_EQ(paths[1], "2024-05-01_14-03-22_2.txt");  // the same second: not over the first
    EXPECT_EQ(paths[3], "2024-05-01_14-03-25.txt");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{"2024-05-01_14-03-22_2.txt", "2024-05-01_14-03-24.txt",
                                        "2024-05-01_14-03-25.txt", "notes.txt"}));
    EXPECT_FALSE(isRecordingName("2024-05-01_14-03-22.txt.bak"));
    EXPECT_FALSE(isRecordingName("2024-05-01 14-03-22.txt"));
}

// A folder that cannot be made: one line to the debugger output, and the game plays on.
TEST_F(Recording, AFolderThatCannotBeWrittenLeavesTheGameAlone) {
    writeFile("replays", "a file where the folder should be");
    RecordingSetup setup;
    setup.folder = "replays";
    EXPECT_FALSE(startRecording(setup));
    ASSERT_EQ(plat::headless::debugLines().size(), 1u);
    EXPECT_EQ(plat::headless::debugLines()[0].rfind("Partie non enregistr\xC3\xA9"
                                                    "e",
                                                    0),
              0u)
        << plat::headless::debugLines()[0];
    EXPECT_FALSE(recordingActive());
    ASSERT_TRUE(start());
    EXPECT_EQ(runFrames(5), -1);
}

// A recording whose writes fail stops with one line, and the game plays on.
TEST_F(Recording, AWriteThatFailsStopsTheRecordingWithOneLine) {
    std::FILE* full = std::fopen("/dev/full", "wb");
    if (full == nullptr) {
        GTEST_SKIP() << "no /dev/full here";
    }
    std::setvbuf(full, nullptr, _IONBF, 0);
    startRecordingTo(full, "a test");
    EXPECT_FALSE(recordingActive());
    ASSERT_TRUE(start());
    moveMouse(4, 0);
    EXPECT_EQ(runFrames(61), -1);
    EXPECT_EQ(plat::headless::debugLines().size(), 1u);
    stopRecording(0);
    std::fclose(full);
}

// A take-back cuts the recording back; a pipe cannot be cut: the recording stops there with one
// line rather than hold frames that were taken back, and the game plays on.
TEST_F(Recording, APipeCannotGoBackAtATakeBackAndStopsWithOneLine) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* piped = fdopen(ends[1], "wb");
    startRecordingTo(piped, "a test");
    const RunnerOutput run = runText(
        "computer black 1\nframe\nmove 10 -203\npress\nframe\nrelease\nframe\n"
        "move -200 -45\npress\nframe\nrelease\nframe 150\ntakeback\nframe 5\ndump d.json\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(recordingActive());
    EXPECT_EQ(run.err.rfind("debug: Enregistrement de la partie arr\xC3\xAAt\xC3\xA9", 0), 0u)
        << run.err;
    EXPECT_EQ(countLines(run.err, "debug: "), 1);
    EXPECT_NE(readFile("d.json").find("\"frame\": 8,"), std::string::npos);
    stopRecording(0);
    std::fclose(piped);
    close(ends[0]);
}

TEST(Base64, RoundTripsAndRefusesWhatIsNotBase64) {
    for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"),
                                     std::string("abc"), std::string("\0\xFF\x10\x80", 4)}) {
        std::string back;
        EXPECT_TRUE(decodeBase64(encodeBase64(bytes), back));
        EXPECT_EQ(back, bytes);
    }
    EXPECT_EQ(encodeBase64("blink 10 end"), "YmxpbmsgMTAgZW5k");
    std::string bytes;
    for (const char* bad : {"Y", "YQ", "YQ=", "Y===", "YQ=a", "Y!==", "YR==", "YWJ=", "=QQQ"}) {
        EXPECT_FALSE(decodeBase64(bad, bytes)) << bad;
    }
}
