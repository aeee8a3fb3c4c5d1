// Carrying out script commands in a headless run: the one driver of the commands that the runner
// and the soak share. The headless back end calls its driver whenever the game's message loop has
// nothing to do; a driver carries out commands until one gives the loop something (frames to run,
// a message to handle).
#pragma once

#include <string>
#include <vector>

#include "kit/script.h"

namespace kit {

// A dump or a shot that could not be written: the run ends there.
struct OutputFailed {
    int line;
    std::string path;
};

// Carries out one command through the headless back end: input (mouse records, the Escape key),
// frames, focus, the close command, lost surfaces, a dump or a shot. True when the message loop
// now has something to do: frames are owed, or a message is waiting. Throws OutputFailed when a
// dump or a shot cannot be written.
bool playCommand(const Command& command);

// A driver that plays a whole script, in order, command by command; false once it is over. The
// back end may copy the driver: give it a lambda that calls one ScriptDriver kept elsewhere, so
// that every copy shares the one position.
class ScriptDriver {
  public:
    explicit ScriptDriver(const std::vector<Command>& commands) : commands_(commands) {}
    bool operator()();

  private:
    const std::vector<Command>& commands_;
    std::size_t next_ = 0;
};

}  // namespace kit
