// Carrying out script commands in a headless run: the one driver of the commands that the runner
// and the soak share. The headless back end calls its driver whenever the game's message loop has
// nothing to do; a driver carries out commands until one gives the loop something (frames to run,
// a message to handle).
#pragma once

#include <string>
#include <vector>

#include "kit/script.h"

namespace kit {

// A dump, a shot or a put that could not be written: the run ends there.
struct OutputFailed {
    int line;
    std::string path;
};

// A check found another state than the recording's: the replay took another road.
struct Diverged {};

// Carries out one command through the headless back end: input (mouse records, the Escape key),
// frames, focus, the close command, lost surfaces, a dump, a shot, a put or a check. True when
// the message loop now has something to do: frames are owed, or a message is waiting. Throws
// OutputFailed when a dump, a shot or a put cannot be written, Diverged when a check fails.
bool playCommand(const Command& command);

// A driver that plays a whole script, in order, command by command; false once it is over. The
// back end may copy the driver: give it a lambda that calls one ScriptDriver kept elsewhere, so
// that every copy shares the one position.
class ScriptDriver {
  public:
    explicit ScriptDriver(const std::vector<Command>& commands) : commands_(commands) {}
    bool operator()();
    // True when a check lies ahead that the run has not reached.
    bool checkLeft() const;

  private:
    const std::vector<Command>& commands_;
    std::size_t next_ = 0;
};

}  // namespace kit
