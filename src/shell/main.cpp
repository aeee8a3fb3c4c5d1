// The entry point of the real game: the command line, the SDL back end, the recorder, then the
// game's own start-up and loop. With --computer, the computer opponent is the mouse's second
// hand. With --host, --join or --watch-room, the game is one side of an online match (or a
// spectator's view of one) through gorvendal-relay. Each run is recorded into replays/ of the
// working folder.
#include <cstdio>
#include <string>

#include "board/board.h"
#include "computer/session.h"
#include "platform/platform.h"
#include "record/recorder.h"
#include "shell/app.h"
#include "shell/command_line.h"

#ifdef GORVENDAL_ONLINE
#include <filesystem>
#include <memory>
#include <system_error>

#include "net/session/online_game.h"
#ifdef __EMSCRIPTEN__
// The page keeps a seat's token in the browser's session storage (web/module.js), mirrored into
// this folder.
constexpr const char* kWebTokenFolder = "/session";
#endif

#ifdef GORVENDAL_BUILT_IN_RELAY
#include "net/link/lan_address.h"
#include "relay/relay.h"

namespace {

// The port of the relay that `--host` runs when no --relay is given, or any free one when it
// is taken.
constexpr int kRelayPort = 8642;

}  // namespace
#endif
#endif

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!parseCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (line.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
#ifndef GORVENDAL_ONLINE
    if (line.online != CommandLine::Online::none) {
        std::fprintf(stderr, "gorvendal: online play is not part of this build\n");
        return 2;
    }
#endif
    plat::selectSdlBackend();
#ifdef GORVENDAL_ONLINE
#ifdef GORVENDAL_BUILT_IN_RELAY
    // Serves the match from start to end when the game runs the relay itself.
    std::unique_ptr<relay::RelayThread> builtInRelay;
#endif
    std::string recordingFolder = RecordingSetup{}.folder;
    if (line.online != CommandLine::Online::none) {
        net::OnlineSetup setup;
        setup.mode = line.online == CommandLine::Online::host   ? net::OnlineSetup::Mode::host
                     : line.online == CommandLine::Online::join ? net::OnlineSetup::Mode::join
                                                                : net::OnlineSetup::Mode::watch;
        setup.relay = line.relay;
        setup.room = line.room;
#ifdef __EMSCRIPTEN__
        // The page cannot serve: its address names the relay.
        if (setup.relay.empty()) {
            std::fprintf(stderr, "gorvendal: the page needs a relay's address (--relay)\n");
            return 2;
        }
        setup.tokenFolder = kWebTokenFolder;
#else
        if (setup.mode == net::OnlineSetup::Mode::host && setup.relay.empty()) {
#ifndef GORVENDAL_BUILT_IN_RELAY
            std::fprintf(stderr,
                         "gorvendal: this build cannot run the relay itself: --host "
                         "needs --relay ADDRESS (see --help)\n");
            return 2;
#else
            builtInRelay = std::make_unique<relay::RelayThread>();
            relay::Options options;
            options.port = kRelayPort;
            if (!builtInRelay->start(options)) {
                options.port = 0;
                if (!builtInRelay->start(options)) {
                    return 4;
                }
            }
            const std::string port = std::to_string(builtInRelay->port());
            setup.relay = "127.0.0.1:" + port;
            setup.shareAddress = net::lanAddress() + ":" + port;
#endif
        }
        setup.tokenFolder = RecordingSetup{}.folder;
#endif
        setup.hostSide = line.hostSide;
        std::string problem;
        if (!net::startOnlineGame(setup, problem)) {
            std::fprintf(stderr, "gorvendal: %s\n", problem.c_str());
            return 4;
        }
        // The computer plays this player's own seat, or nothing.
        if (line.computerSide >= 0 && line.computerSide != net::onlineSeat()) {
            std::fprintf(stderr, "gorvendal: --computer %s, but this seat plays %s\n",
                         line.computerSide == PLAYER_BLACK ? "black" : "white",
                         net::onlineSeat() < 0               ? "no side"
                         : net::onlineSeat() == PLAYER_BLACK ? "black"
                                                             : "white");
            return net::stopOnlineGame(2);
        }
        // The recordings stay with the others, in replays/ of the working folder.
        std::error_code error;
        recordingFolder = (std::filesystem::current_path(error) / "replays").string();
        if (!net::enterMatchFolder(problem)) {
            std::fprintf(stderr, "gorvendal: %s\n", problem.c_str());
            return net::stopOnlineGame(4);
        }
    }
#endif
    if (line.computerSide >= 0) {
        computer::HandPace pace = computer::kNormalPace;
        computer::paceByName(line.computerPace, pace);
        computer::playSide(line.computerSide, line.computerLevel, pace);
    }
    RecordingSetup recording;
#ifdef GORVENDAL_ONLINE
    recording.folder = recordingFolder;
#endif
    recording.run = describeRun(argc, argv, line);
#ifdef GORVENDAL_ONLINE
    if (line.online != CommandLine::Online::none) {
        recording.run += ", " + net::onlineRunDescription();
    }
#endif
    const bool recorded = startRecording(recording);
#ifdef GORVENDAL_ONLINE
    // Online play sends each frame as the recorder gives it: without a file, into a scratch one.
    std::FILE* scratch = nullptr;
    if (!recorded && line.online != CommandLine::Online::none) {
        scratch = std::tmpfile();
        if (scratch != nullptr) {
            startRecordingTo(scratch, recording.run);
        }
    }
#else
    (void)recorded;
#endif
    const int code = gameMain();
    stopRecording(code);
#ifdef GORVENDAL_ONLINE
    if (scratch != nullptr) {
        std::fclose(scratch);
    }
    return net::stopOnlineGame(code);
#else
    return code;
#endif
}
