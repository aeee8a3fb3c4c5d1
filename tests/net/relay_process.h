// A real gorvendal-relay for the tests: the built program started on 127.0.0.1 with a free port,
// stopped with SIGTERM when the object goes. Its log goes to the test's standard error.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class RelayProcess {
  public:
    // Starts the program with `--address 127.0.0.1 --port 0` and the given options, and waits
    // for its `listening PORT` line. port() is 0 when that failed.
    explicit RelayProcess(const std::vector<std::string>& options);
    ~RelayProcess();
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    int port() const { return port_; }
    // Whether it is still running (it must never end by itself).
    bool running();

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};
