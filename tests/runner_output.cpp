/*
 * Runs replay::runScript in this process with two temporary files as its event and debugger
 * outputs, then reads both back with its status.
 */
#include "runner_output.h"

#include <cstdio>

#include "replay/runner.h"
#include "test_support.h"

RunnerOutput runCommands(const std::vector<kit::Command>& commands) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    RunnerOutput result;
    result.status = replay::runScript(commands, out, err);
    // Both files are read before fclose, which deletes a tmpfile.
    result.out = readWholeFile(out);
    result.err = readWholeFile(err);
    std::fclose(out);
    std::fclose(err);
    return result;
}
