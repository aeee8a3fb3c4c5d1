// gorvendal-relay: forwards online matches between two players and their spectators.
#include <sys/resource.h>

#include <cstdio>

#include "relay/options.h"
#include "relay/relay.h"

int main(int argc, char** argv) {
    relay::Options options;
    std::string problem;
    if (!relay::parseOptions(argc, argv, options, problem)) {
        std::fprintf(stderr, "gorvendal-relay: %s\n\n%s", problem.c_str(), relay::usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(relay::usageText(), stdout);
        return 0;
    }
    // Every connection is a file: take as many as the system lets this process have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    return relay::runRelay(options);
}
