/*
 * Forks and execs the relay named by GORVENDAL_RELAY, with its standard output on a pipe. The
 * parent reads the first line to learn the port, then leaves the child running until the
 * destructor sends SIGTERM and reaps it.
 */
#include "relay_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

RelayProcess::RelayProcess(const std::vector<std::string>& options) {
    int out[2];
    if (pipe(out) != 0) {
        return;
    }
    std::vector<std::string> words = {GORVENDAL_RELAY, "--address", "127.0.0.1", "--port", "0"};
    words.insert(words.end(), options.begin(), options.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        std::perror("execv gorvendal-relay");
        _exit(127);
    }
    // The parent closes its write end, so that read returns 0 once the child's end closes,
    // including when execv failed.
    close(out[1]);
    // The first line, within 10 seconds.
    std::string line;
    pollfd wait{out[0], POLLIN, 0};
    // Stops at the first newline, at end of input, after 10 seconds with nothing to read, or at
    // once when fork failed.
    while (pid_ > 0 && line.find('\n') == std::string::npos && poll(&wait, 1, 10000) > 0) {
        char bytes[64];
        const ssize_t n = read(out[0], bytes, sizeof bytes);
        if (n <= 0) {
            break;
        }
        line.append(bytes, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int port = 0;
    if (std::sscanf(line.c_str(), "listening %d", &port) == 1) {
        port_ = port;
    }
}

RelayProcess::~RelayProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

bool RelayProcess::running() {
    int status = 0;
    // WNOHANG returns 0 while the child still runs, and reaps it if it has ended.
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
}
