// The runner run in the test's own process: its exit status and what it printed.
#pragma once

#include <string>
#include <vector>

#include "kit/script.h"

struct RunnerOutput {
    int status = 0;
    std::string out;  // its event lines
    std::string err;  // its debugger lines
};

// replay::runScript over the commands, its two outputs caught in temporary files.
RunnerOutput runCommands(const std::vector<kit::Command>& commands);
