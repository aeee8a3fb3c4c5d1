#include "record/recorder.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "common/windows1252_text.h"
#include "platform/platform.h"
#include "record/base64.h"
#include "record/recording_files.h"
#include "record/state_checksum.h"

#ifndef GORVENDAL_VERSION
#define GORVENDAL_VERSION "unknown"
#endif

namespace {

constexpr int kCheckEvery = 60;

constexpr char kLoseSurfaces[] = "lose-surfaces\n";

FrameTap& frameTap() {
    static FrameTap tap;
    return tap;
}

// The frame's lines, less this machine's own, to the tap.
void tapFrame(int frame, const std::string& lines) {
    if (!frameTap()) {
        return;
    }
    if (lines.rfind(kLoseSurfaces, 0) == 0) {
        frameTap()(frame, lines.substr(sizeof kLoseSurfaces - 1));
    } else {
        frameTap()(frame, lines);
    }
}

// The files whose content changes the game: the options file and the saved games.
bool carried(const char* gamePath) {
    return std::strcmp(gamePath, "options.inf") == 0 || std::strncmp(gamePath, "sauv\\", 5) == 0;
}

// A path the script can name: one word.
bool oneWord(const std::string& path) {
    return !path.empty() && path.find_first_of(" \t\r\n") == std::string::npos;
}

class Recorder final : public plat::DeliveryWatcher {
  public:
    Recorder(std::FILE* file, std::string path, bool owned)
        : file_(file), path_(std::move(path)), owned_(owned) {}
    ~Recorder() override { close(); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void writeHeader(const std::string& run, std::time_t start) {
        char date[64] = "?";
        if (const std::tm* local = std::localtime(&start)) {
            std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", local);
        }
        out_ += "# Gorvendal " GORVENDAL_VERSION
                ": a recording of one run, played again by "
                "gorvendal-replay\n";
        out_ += std::string("# started ") + date + "\n";
        out_ += "# run: " + run + "\n";
        write();
        // A file the recording can go back into keeps its idle frames up to date on disk (see
        // noteIdleFrame); a pipe gets them when the idle run ends.
        rewritable_ = file_ != nullptr && std::ftell(file_) >= 0;
    }

    const std::string& path() const { return path_; }
    bool done() const { return file_ == nullptr; }

    void frameStarts() {
        if (done()) {
            return;
        }
        ++frame_;
        inFrame_ = true;
        // The state as the previous frame left it: the last check when this frame ends the run.
        before_ = stateChecksum();
        if (!lostWritten_ && plat::displaySurfacesLost()) {
            lostWritten_ = true;
            frameLines_ += kLoseSurfaces;
        }
    }

    void frameEnds() {
        if (done()) {
            return;
        }
        inFrame_ = false;
        flushMove();
        if (endsHere_) {
            // The window went during this frame: the runner runs nothing after it.
            writeLastFrame();
            return;
        }
        tapFrame(frame_, frameLines_);
        if (frameLines_.empty()) {
            noteIdleFrame();
        } else {
            flushIdle();
            out_ += frameLines_;
            out_ += "frame\n";
            frameLines_.clear();
        }
        if (frame_ % kCheckEvery == 0) {
            flushIdle();
            addCheck(stateChecksum(), frame_);
        }
        if (!out_.empty()) {
            write();
        }
    }

    void finish(int exitCode) {
        if (done()) {
            return;
        }
        flushMove();
        flushIdle();
        out_ += frameLines_;
        frameLines_.clear();
        out_ += "# the run ended after frame " + std::to_string(frame_) + " with exit code " +
                std::to_string(exitCode) + "\n";
        write();
        close();
    }

    // What the platform delivers.
    void mouseRecordTaken(const plat::MouseRecord& record) override {
        if (done()) {
            return;
        }
        switch (record.offset) {
            case plat::kMouseOffsetX:
                flushMove();
                pendingX_ = record.data;
                hasX_ = true;
                break;
            case plat::kMouseOffsetY:
                frameLines_ += "move " + std::to_string(hasX_ ? pendingX_ : 0) + " " +
                               std::to_string(record.data) + "\n";
                hasX_ = false;
                break;
            case plat::kMouseOffsetButton0:
                flushMove();
                frameLines_ += (record.data & 0x80) != 0 ? "press\n" : "release\n";
                break;
            case plat::kMouseOffsetButton1:
                flushMove();
                frameLines_ += (record.data & 0x80) != 0 ? "rpress\n" : "rrelease\n";
                break;
            default:
                break;  // the wheel and the other buttons: nothing of the game reads them
        }
    }

    void keyboardRead(bool escapeDown) override {
        if (done() || escapeDown == escape_) {
            return;
        }
        escape_ = escapeDown;
        frameLines_ += escapeDown ? "escape down\n" : "escape up\n";
    }

    void messageTaken(const plat::Message& message) override {
        if (done()) {
            return;
        }
        switch (message.kind) {
            case plat::MessageKind::ActivateApp: {
                const bool active = message.param != 0;
                if (active != active_) {
                    active_ = active;
                    flushIdle();
                    out_ += active ? "focus in\n" : "focus out\n";
                    write();
                }
                break;
            }
            case plat::MessageKind::Close:
                // The run ends with it: the last check goes before it.
                flushIdle();
                if (lastCheck_ != frame_) {
                    addCheck(stateChecksum(), frame_);
                }
                out_ += "close\n";
                write();
                break;
            default:
                break;  // the pointer's hiding and the quit message change nothing
        }
    }

    void fileOpening(const char* gamePath, const std::string& systemPath,
                     const char* mode) override {
        if (done() || gamePath == nullptr || mode == nullptr) {
            return;
        }
        if (std::strpbrk(mode, "wa+") != nullptr) {
            fileChanged(systemPath);
            return;
        }
        if (!carried(gamePath) || !oneWord(systemPath)) {
            return;
        }
        std::string bytes;
        if (!readWholeFile(systemPath, bytes)) {
            return;  // missing or unreadable: the game reads nothing either
        }
        const auto known = known_.find(systemPath);
        if (known != known_.end() && known->second == bytes) {
            return;  // the replay finds this very content there already
        }
        known_[systemPath] = bytes;
        frameLines_ +=
            "put " + systemPath + " " + (bytes.empty() ? std::string("-") : encodeBase64(bytes));
        frameLines_ += "\n";
    }

    void fileChanged(const std::string& systemPath) override { known_.erase(systemPath); }

    void windowDestroyed() override {
        if (inFrame_) {
            endsHere_ = true;
        }
    }

    void processEnding(int code) override {
        if (done()) {
            return;
        }
        if (inFrame_) {
            flushMove();
            writeLastFrame();
        }
        finish(code);
    }

    // A take-back: the recording as it stands between two frames, to cut it back to. The file then
    // ends where it ended here, and the recording goes on as if nothing had come since; it holds
    // the game as played after the take-back, and replays exactly. A stream that cannot be cut (a
    // pipe) cannot go back: the recording stops there, saying so, rather than hold frames that
    // never happened.
    std::function<void()> markBetweenFrames() override {
        if (done()) {
            return {};
        }
        const long offset = rewritable_ ? std::ftell(file_) : -1;
        if (offset < 0) {
            return [this] {
                if (!done()) {
                    failed("il ne peut revenir en arrière pour un coup repris"_cp1252);
                }
            };
        }
        Mark mark{offset,     frameLines_, pendingX_, hasX_,   frame_,       idle_, idleStart_,
                  lastCheck_, before_,     escape_,   active_, lostWritten_, known_};
        return [this, mark = std::move(mark)] { cutBack(mark); };
    }

  private:
    struct Mark {
        long offset;
        std::string frameLines;
        std::int32_t pendingX;
        bool hasX;
        int frame;
        int idle;
        long idleStart;
        int lastCheck;
        std::uint32_t before;
        bool escape;
        bool active;
        bool lostWritten;
        std::unordered_map<std::string, std::string> known;
    };

    void cutBack(const Mark& mark) {
        if (done()) {
            return;
        }
        if (std::fflush(file_) != 0 || !cutFile(file_, mark.offset) ||
            std::fseek(file_, mark.offset, SEEK_SET) != 0) {
            failed(std::strerror(errno));
            return;
        }
        out_.clear();
        frameLines_ = mark.frameLines;
        pendingX_ = mark.pendingX;
        hasX_ = mark.hasX;
        frame_ = mark.frame;
        idle_ = mark.idle;
        idleStart_ = mark.idleStart;
        lastCheck_ = mark.lastCheck;
        before_ = mark.before;
        inFrame_ = false;
        endsHere_ = false;
        escape_ = mark.escape;
        active_ = mark.active;
        lostWritten_ = mark.lostWritten;
        known_ = mark.known;
        // For whoever reads it; the idle run before the note stays as written.
        flushIdle();
        out_ += "# taken back to the end of frame " + std::to_string(frame_) + "\n";
        write();
    }

    void flushMove() {
        if (hasX_) {
            frameLines_ += "move " + std::to_string(pendingX_) + " 0\n";
            hasX_ = false;
        }
    }

    static std::string idleLine(int frames) {
        return frames == 1 ? std::string("frame\n") : "frame " + std::to_string(frames) + "\n";
    }

    // One more frame without input. On a file, the idle run's line is written over in place at
    // every frame (it only grows: "frame", "frame 2", ... "frame 59"), so that the file always
    // holds every frame that has ended: a crash loses none of them.
    void noteIdleFrame() {
        ++idle_;
        if (!rewritable_ || file_ == nullptr) {
            return;
        }
        if (idle_ == 1) {
            idleStart_ = std::ftell(file_);
        }
        const std::string line = idleLine(idle_);
        const bool written = idleStart_ >= 0 && std::fseek(file_, idleStart_, SEEK_SET) == 0 &&
                             std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
                             std::fflush(file_) == 0;
        if (!written) {
            failed(std::strerror(errno));
        }
    }

    // The idle run ends: its line goes after what came before it.
    void flushIdle() {
        if (idle_ > 0 && !rewritable_) {
            out_ += idleLine(idle_);
        }
        idle_ = 0;
    }

    void addCheck(std::uint32_t sum, int afterFrame) {
        char line[32];
        std::snprintf(line, sizeof line, "check %08x\n", sum);
        out_ += line;
        lastCheck_ = afterFrame;
    }

    // The frame that ends the run: the check of the state before it, its input, the frame.
    void writeLastFrame() {
        flushIdle();
        if (lastCheck_ != frame_ - 1) {
            addCheck(before_, frame_ - 1);
        }
        tapFrame(frame_, frameLines_);
        out_ += frameLines_;
        out_ += "frame\n";
        frameLines_.clear();
        inFrame_ = false;
        endsHere_ = false;
        write();
    }

    void write() {
        if (file_ == nullptr || out_.empty()) {
            out_.clear();
            return;
        }
        const bool written = std::fwrite(out_.data(), 1, out_.size(), file_) == out_.size() &&
                             std::fflush(file_) == 0;
        out_.clear();
        if (!written) {
            failed(std::strerror(errno));
        }
    }

    // The file cannot be written: the game says so once and plays on unrecorded.
    void failed(const std::string& why) {
        plat::debugOutput(("Enregistrement de la partie arrêté : impossible d'écrire "_cp1252 +
                           (path_.empty() ? std::string("l'enregistrement") : path_) + " (" + why +
                           ").")
                              .c_str());
        close();
    }

    void close() {
        if (file_ != nullptr && owned_) {
            std::fclose(file_);
        }
        file_ = nullptr;
    }

    std::FILE* file_;
    std::string path_;
    bool owned_;
    // The recording's progress, from here on: a take-back's Mark keeps a copy of each field.
    std::string out_;         // whole lines, not yet written
    std::string frameLines_;  // the input of the frame that runs, or of the next one
    std::int32_t pendingX_ = 0;
    bool hasX_ = false;  // an x motion waiting for a y motion to share its `move`
    int frame_ = 0;
    int idle_ = 0;             // frames without input since the last line
    bool rewritable_ = false;  // the file can be written over in place (not a pipe)
    long idleStart_ = -1;      // where the idle run's line starts in the file
    int lastCheck_ = -1;       // the frame after which the last check was written
    std::uint32_t before_ = 0;
    bool inFrame_ = false;
    bool endsHere_ = false;
    bool escape_ = false;  // as the runner starts: Escape up, the program active
    bool active_ = true;
    bool lostWritten_ = false;
    // What the replay finds at a carried path, as far as the recording knows.
    std::unordered_map<std::string, std::string> known_;
};

std::unique_ptr<Recorder>& current() {
    static std::unique_ptr<Recorder> recorder;
    return recorder;
}

const std::string kNoPath;

void begin(std::unique_ptr<Recorder> recorder, const std::string& run, std::time_t start) {
    plat::setDeliveryWatcher(nullptr);
    current() = std::move(recorder);
    current()->writeHeader(run, start);
    plat::setDeliveryWatcher(current().get());
}

}  // namespace

bool startRecording(const RecordingSetup& setup) {
    const std::time_t start = std::time(nullptr);
    std::string path;
    std::string why;
    std::FILE* file = createRecordingFile(setup.folder, start, setup.keep, path, why);
    if (file == nullptr) {
        plat::debugOutput(
            ("Partie non enregistrée : impossible de créer "_cp1252 + path + " (" + why + ").")
                .c_str());
        return false;
    }
    begin(std::make_unique<Recorder>(file, path, true), setup.run, start);
    return true;
}

void startRecordingTo(std::FILE* stream, const std::string& run) {
    begin(std::make_unique<Recorder>(stream, std::string(), false), run, std::time(nullptr));
}

void recordFrameStarts() {
    if (Recorder* recorder = current().get()) {
        recorder->frameStarts();
    }
}

void recordFrameEnds() {
    if (Recorder* recorder = current().get()) {
        recorder->frameEnds();
    }
}

void stopRecording(int exitCode) {
    if (Recorder* recorder = current().get()) {
        recorder->finish(exitCode);
    }
    plat::setDeliveryWatcher(nullptr);
    current().reset();
}

bool recordingActive() {
    return current() != nullptr && !current()->done();
}

const std::string& recordingPath() {
    return current() ? current()->path() : kNoPath;
}

void setFrameTap(FrameTap tap) {
    frameTap() = std::move(tap);
}
