// Online play in the game, on the desktop and in the web page: this program's seat in a room of
// gorvendal-relay, and the lockstep of net/peer/lockstep.h run from the back end's message poll.
// The frames this side writes run at once and go to the relay as they end; the other side's run
// once they have come, while the window stays responsive (platform/frame_gate.h). A room's log that
// comes first (a rejoin, a spectator who comes in late) runs fast, nothing shown, until the
// present.
//
// The window title says where the match stands (the room's code, connected, waiting for the other
// player, desync, connection lost), outside the game's picture (the page shows it beside the
// canvas). A desync or a lost connection stops the frames with the title saying so; the window
// stays until it is closed.
#pragma once

#include <string>

namespace net {

struct OnlineSetup {
    enum class Mode { host, join, watch };
    Mode mode = Mode::host;
    std::string relay;  // HOST:PORT or ws://HOST:PORT[/PATH]
    // The relay's address as the friend is told it, when it differs (a relay run by the game
    // is reached at 127.0.0.1 from here). Empty: `relay`.
    std::string shareAddress;
    std::string room;  // join and watch: the room's code
    int hostSide = 0;  // host: PLAYER_WHITE or PLAYER_BLACK
    // The folder where the seat's token is kept as online-ROOM.token (a restart with the same
    // --join takes the seat back). Empty: not kept.
    std::string tokenFolder;
};

// Connects, takes the seat and installs the lockstep, the frame tap and the gate, before the
// game starts. Writes the room's code and the friend's command on standard output. False with
// one line in `problem` when the seat is not had (the relay's refusal, no relay there).
bool startOnlineGame(const OnlineSetup& setup, std::string& problem);
// Moves into the match's own folder, online/ROOM of the working folder, which holds links to
// its pictures, sounds and fonts and a sauv/ of its own: the game reads and writes the match's
// files there, so that the files the other side sends (its options, the saved games it loads)
// never replace this player's own, and both sides start from the same files. A rejoin comes
// back to the same folder. False with one line in `problem`.
bool enterMatchFolder(std::string& problem);
// The seat taken: PLAYER_WHITE or PLAYER_BLACK, or -1 for a spectator or before a seat is had.
int onlineSeat();
// What the recording's header says of the match: room and seat. "" before a seat is had.
std::string onlineRunDescription();
// The game is over (its exit code): the other side hears where it ended, the connection closes,
// and the hooks go. Returns the program's status: `exitCode`, or 4 after a lost connection, 5
// after a desync.
int stopOnlineGame(int exitCode);

}  // namespace net
