// The headless back end with a window to watch it in: a recording played back at the game's own
// pace. Everything the game is given (input, focus, close, lost surfaces, failures) and
// everything the runner reads back (shown pictures, sounds, debugger lines, the end of the
// process) is the headless back end's; the SDL back end beside it only shows each flipped
// picture (waiting for the display as the real game's flip does) and plays the sounds. Its
// window takes no input for the game: Escape or the window's close command ends the watching.
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/headless/headless.h"
#include "platform/objects.h"

namespace plat::headless {

namespace {

class OnScreenBackend final : public Backend {
  public:
    OnScreenBackend(std::unique_ptr<Backend> game, std::unique_ptr<Backend> screen)
        : game_(std::move(game)), screen_(std::move(screen)) {}

    bool injectedFailure(Op op) override { return game_->injectedFailure(op); }

    bool openWindow(const char* title) override {
        return screen_->openWindow(title) && game_->openWindow(title);
    }
    void showWindow() override {
        screen_->showWindow();
        game_->showWindow();
    }
    void closeWindow() override {
        game_->closeWindow();
        screen_->closeWindow();
    }
    void setWindowTitle(const char* title) override {
        screen_->setWindowTitle(title);
        game_->setWindowTitle(title);
    }
    void hideSystemPointer() override { screen_->hideSystemPointer(); }

    bool pollSystemMessage(Message& message) override {
        watchWindow();
        return game_->pollSystemMessage(message);
    }
    void waitSystemMessage() override {
        watchWindow();
        game_->waitSystemMessage();
    }

    void writeDebugLine(const std::string& utf8Line) override { game_->writeDebugLine(utf8Line); }
    [[noreturn]] void exitProcess(int code) override {
        game_->exitProcess(code);
        std::abort();  // the headless back end's exitProcess never returns
    }

    bool openDisplay() override { return screen_->openDisplay() && game_->openDisplay(); }
    bool setMode(int width, int height, int bitsPerPixel) override {
        return screen_->setMode(width, height, bitsPerPixel) &&
               game_->setMode(width, height, bitsPerPixel);
    }
    bool present(const std::uint16_t* pixels, int width, int height) override {
        // The window may fail to show a picture; the watched run goes on as recorded.
        screen_->present(pixels, width, height);
        return game_->present(pixels, width, height);
    }
    void closeDisplay() override {
        game_->closeDisplay();
        screen_->closeDisplay();
    }
    bool surfacesLost() const override { return game_->surfacesLost(); }
    bool escapeDown() override { return game_->escapeDown(); }
    bool peekEscape() override { return game_->peekEscape(); }

    bool openSoundDevice() override {
        screen_->openSoundDevice();
        return game_->openSoundDevice();
    }
    void closeSoundDevice() override {
        game_->closeSoundDevice();
        screen_->closeSoundDevice();
    }
    void setSound(std::uint32_t id, const SoundData& sound) override {
        screen_->setSound(id, sound);
        game_->setSound(id, sound);
    }
    void playSound(std::uint32_t id, bool loop) override {
        screen_->playSound(id, loop);
        game_->playSound(id, loop);
    }
    void dropSound(std::uint32_t id) override {
        screen_->dropSound(id);
        game_->dropSound(id);
    }
    void filesWritten() override { game_->filesWritten(); }
    void markBetweenFrames(BackendMark& mark) const override { game_->markBetweenFrames(mark); }
    void returnBetweenFrames(const BackendMark& mark) override { game_->returnBetweenFrames(mark); }

  private:
    // The window's own events: only its close command (or Escape) means anything here.
    void watchWindow() {
        Message message;
        while (screen_->pollSystemMessage(message)) {
            if (message.kind == MessageKind::Close) {
                throw RunEnded{};
            }
        }
    }

    std::unique_ptr<Backend> game_;
    std::unique_ptr<Backend> screen_;
};

}  // namespace

void installOnScreen() {
    install();
    setBackend(std::make_unique<OnScreenBackend>(makeHeadlessBackend(), makeSdlBackend(false)));
}

}  // namespace plat::headless
