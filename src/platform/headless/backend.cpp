// The headless back end: no window, no screen, no devices. System events come from the caller
// (focus, close) and wait in a queue of their own; frames are let through one at a time while the
// program is active; presented pictures are kept in memory, played sounds and debugger lines in
// logs; and any operation the game handles a failure of can be made to fail on demand.
#include <array>
#include <deque>
#include <memory>
#include <utility>

#include "platform/headless/headless.h"
#include "platform/objects.h"

namespace plat::headless {

namespace {

// A pending injected failure for one operation: `skip` counts the calls still let succeed, `times`
// the failures left. With times at 0 nothing fails, whatever skip holds. For example, skip 1 and
// times 2 let one call pass, fail the next two, then pass every later call.
struct Fault {
    int skip = 0;
    int times = 0;
};

// All of the headless run's state, kept together so that install can forget it with a single
// assignment.
struct HeadlessState {
    std::deque<Message> events;
    // Shared, so that a driver replacing itself keeps running to its end; never copied, so
    // that a driver keeping its own position sees one position.
    std::shared_ptr<std::function<bool()>> driver;
    // Grows only while active (addFrames) and is zeroed when focus is lost, so frames owed never
    // outlive the foreground.
    int framesOwed = 0;
    // Raised as pollSystemMessage lets each frame through, so the first frame run is 1. Sound
    // events carry it, and returnBetweenFrames can roll it back.
    int frameNumber = 0;
    bool active = false;
    bool escape = false;
    bool surfacesLost = false;
    // One slot for each Op value, indexed by the Op's number.
    std::array<Fault, static_cast<std::size_t>(Op::Count)> faults{};
    std::function<void(const SoundEvent&)> soundListener;
    std::vector<SoundEvent> soundLog;
    std::function<void(const std::string&)> debugListener;
    std::vector<std::string> debugLines;
    // The picture reported before any flip. present may replace it with one of another size.
    std::vector<std::uint16_t> shownPicture = std::vector<std::uint16_t>(800 * 600, 0);
    int flipCount = 0;
    std::string windowTitle;  // Windows-1252
    int windowTitleChanges = 0;
};

// A function-local static: every back end object and free function here shares this one state, so
// HeadlessBackend itself holds nothing.
HeadlessState& state() {
    static HeadlessState instance;
    return instance;
}

// The shared pointer is copied first, so a driver that calls setDriver keeps its own function
// alive until it returns. No driver, or an empty one, counts as the end of the run.
bool callDriver() {
    const std::shared_ptr<std::function<bool()>> driver = state().driver;
    return driver && *driver && (*driver)();
}

class HeadlessBackend final : public Backend {
  public:
    // An Op outside the table never fails. Skips are spent before failures.
    bool injectedFailure(Op op) override {
        const auto index = static_cast<std::size_t>(op);
        if (index >= state().faults.size()) {
            return false;
        }
        Fault& fault = state().faults[index];
        if (fault.times <= 0) {
            return false;
        }
        if (fault.skip > 0) {
            --fault.skip;
            return false;
        }
        --fault.times;
        return true;
    }

    bool openWindow(const char* title) override {
        state().windowTitle = title;
        return true;
    }

    // Comes to the foreground: the program becomes active and ActivateApp(1), then SetCursor, are
    // queued in that order.
    void showWindow() override {
        HeadlessState& s = state();
        s.active = true;
        s.events.push_back(Message{MessageKind::ActivateApp, 1});
        s.events.push_back(Message{MessageKind::SetCursor, 0});
    }

    void closeWindow() override {}
    void setWindowTitle(const char* title) override {
        HeadlessState& s = state();
        s.windowTitle = title;
        ++s.windowTitleChanges;
    }
    void hideSystemPointer() override {}

    // Queued messages come first, then one owed frame, signalled by returning false with the frame
    // number raised, and only then the driver. For example, with two messages queued and one frame
    // owed while active, calls 1 and 2 return the messages and call 3 runs the frame. Call 4 asks
    // the driver and loops, and the loop is unwound with RunEnded once the driver returns false.
    bool pollSystemMessage(Message& message) override {
        HeadlessState& s = state();
        for (;;) {
            if (!s.events.empty()) {
                message = s.events.front();
                s.events.pop_front();
                return true;
            }
            if (s.framesOwed > 0 && s.active) {
                --s.framesOwed;
                ++s.frameNumber;
                return false;
            }
            if (!callDriver()) {
                throw RunEnded{};
            }
        }
    }

    // Owed frames do not end this wait: only a queued message does. Each driver call that leaves
    // the program inactive clears the owed frames, so they are not run after regaining focus.
    void waitSystemMessage() override {
        HeadlessState& s = state();
        while (s.events.empty()) {
            if (!callDriver()) {
                throw RunEnded{};
            }
            if (!s.active) {
                s.framesOwed = 0;
            }
        }
    }

    // The line is logged before the listener hears it, so a listener reading debugLines sees it
    // already.
    void writeDebugLine(const std::string& utf8Line) override {
        HeadlessState& s = state();
        s.debugLines.push_back(utf8Line);
        if (s.debugListener) {
            s.debugListener(utf8Line);
        }
    }

    // Throws instead of ending, so whoever drove the game catches the exit code.
    [[noreturn]] void exitProcess(int code) override { throw ProcessExit{code}; }

    bool openDisplay() override { return true; }
    bool setMode(int, int, int) override { return true; }

    // Copies width × height pixels: the shown picture takes the size given, and `pixels` must hold
    // that many.
    bool present(const std::uint16_t* pixels, int width, int height) override {
        HeadlessState& s = state();
        s.shownPicture.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
        ++s.flipCount;
        return true;
    }

    // The picture kept without a copy: the back buffer gets the one shown before, resized to its
    // own size if need be.
    bool presentByExchange(std::vector<std::uint16_t>& pixels, int width, int height,
                           bool& exchanged) override {
        // Stays false on the copying path, so the caller knows its buffer still holds what it
        // gave.
        exchanged = false;
        // Zero or negative sizes, or a buffer that is not exactly width × height, fall back to
        // present, which still counts the flip.
        if (width <= 0 || height <= 0 ||
            pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
            return present(pixels.data(), width, height);
        }
        HeadlessState& s = state();
        // Resized before the swap, so the caller gets back a vector of its own size. After an 800
        // × 600 picture, a 640 × 480 buffer receives the old picture cut to 307200 pixels.
        s.shownPicture.resize(pixels.size());
        s.shownPicture.swap(pixels);
        ++s.flipCount;
        exchanged = true;
        return true;
    }

    std::span<const std::uint16_t> shownPixels() const override { return state().shownPicture; }

    void closeDisplay() override {}
    // Set only by loseSurfaces and cleared only by install's reset.
    bool surfacesLost() const override { return state().surfacesLost; }
    bool escapeDown() override { return state().escape; }
    bool peekEscape() override { return state().escape; }

    bool openSoundDevice() override { return true; }
    void closeSoundDevice() override {}

    void setSound(std::uint32_t, const SoundData&) override {}

    // Logs the current frame number and the buffer's id, whatever the loop flag. The listener
    // hears the event after it is logged.
    void playSound(std::uint32_t id, bool) override {
        HeadlessState& s = state();
        const SoundEvent event{s.frameNumber, id};
        s.soundLog.push_back(event);
        if (s.soundListener) {
            s.soundListener(event);
        }
    }

    void dropSound(std::uint32_t) override {}

    // A take-back: the frames run and the sounds played since its mark never happened.
    void markBetweenFrames(BackendMark& mark) const override {
        mark.frameNumber = state().frameNumber;
        mark.soundsLogged = state().soundLog.size();
    }
    // Restores the frame number and drops the sounds logged after the mark. Debug lines, pictures
    // and flip counts are not taken back.
    void returnBetweenFrames(const BackendMark& mark) override {
        HeadlessState& s = state();
        s.frameNumber = mark.frameNumber;
        if (mark.soundsLogged < s.soundLog.size()) {
            s.soundLog.resize(mark.soundsLogged);
        }
    }
};

}  // namespace

}  // namespace plat::headless

namespace plat {

void installDefaultBackend() {
    headless::install();
}

std::unique_ptr<Backend> makeHeadlessBackend() {
    return std::make_unique<headless::HeadlessBackend>();
}

}  // namespace plat

namespace plat::headless {

void install() {
    // The back end first: a back buffer may still owe the picture shown, which the state holds
    // until it is reset.
    setBackend(makeHeadlessBackend());
    // Also drops the driver, the listeners, the logs, the faults and the focus: the state starts
    // inactive here, with no frames owed.
    state() = HeadlessState{};
    resetPlatformState();
}

// Each call wraps the function in a new shared pointer, so a driver already running keeps the copy
// callDriver took.
void setDriver(std::function<bool()> driver) {
    state().driver = std::make_shared<std::function<bool()>>(std::move(driver));
}

// Counts of zero or less, and any count while the program is inactive, are dropped.
void addFrames(int count) {
    HeadlessState& s = state();
    if (count > 0 && s.active) {
        s.framesOwed += count;
    }
}

int framesOwed() {
    return state().framesOwed;
}

int frameNumber() {
    return state().frameNumber;
}

void addMouseRecord(std::uint32_t offset, std::int32_t data) {
    pushMouseRecord(offset, data);
}

void setEscape(bool down) {
    state().escape = down;
}

// The ActivateApp message is queued even when the focus does not change. Losing focus drops every
// owed frame.
void setFocus(bool active) {
    HeadlessState& s = state();
    s.active = active;
    if (!active) {
        s.framesOwed = 0;
    }
    s.events.push_back(Message{MessageKind::ActivateApp, active ? 1 : 0});
}

bool active() {
    return state().active;
}

// Queued like any message, so it reaches the game before any owed frame is run.
void closeWindow() {
    state().events.push_back(Message{MessageKind::Close, 0});
}

void loseSurfaces() {
    state().surfacesLost = true;
}

// Negative counts become 0, and an Op out of range is ignored. Each call replaces that Op's
// earlier setting.
void failOperation(Op op, int times, int skip) {
    const auto index = static_cast<std::size_t>(op);
    if (index < state().faults.size()) {
        state().faults[index] = Fault{skip < 0 ? 0 : skip, times < 0 ? 0 : times};
    }
}

void clearFailures() {
    state().faults = {};
}

void setSoundListener(std::function<void(const SoundEvent&)> listener) {
    state().soundListener = std::move(listener);
}

const std::vector<SoundEvent>& soundLog() {
    return state().soundLog;
}

void setDebugListener(std::function<void(const std::string&)> listener) {
    state().debugListener = std::move(listener);
}

const std::vector<std::string>& debugLines() {
    return state().debugLines;
}

const std::string& windowTitle() {
    return state().windowTitle;
}

int windowTitleChanges() {
    return state().windowTitleChanges;
}

const std::vector<std::uint16_t>& shownPicture() {
    return state().shownPicture;
}

// Null when the handle is not a live surface. Either size pointer may be null.
const std::vector<std::uint16_t>* surfacePixels(Handle surface, int* width, int* height) {
    detail::SurfaceObject* object = detail::find<detail::SurfaceObject>(surface);
    if (object == nullptr) {
        return nullptr;
    }
    if (width != nullptr) {
        *width = object->width;
    }
    if (height != nullptr) {
        *height = object->height;
    }
    return &detail::settledPixels(*object);
}

// The size is checked against the settled pixels, so a replacement must match the surface exactly.
bool setSurfacePixels(Handle surface, const std::vector<std::uint16_t>& pixels) {
    detail::SurfaceObject* object = detail::find<detail::SurfaceObject>(surface);
    if (object == nullptr || pixels.size() != detail::settledPixels(*object).size()) {
        return false;
    }
    object->store = pixels;
    return true;
}

int flipCount() {
    return state().flipCount;
}

}  // namespace plat::headless
