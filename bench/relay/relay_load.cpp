// gorvendal-relay under the load of many matches at once, on loopback: the relay runs as its own
// process (as it is deployed), and this program plays both seats of every room. Each host sends a
// frame 60 times a second, as a game does; each guest reads what the relay forwards.
//
// Prints, for the rooms asked for:
//   - the relay's memory: resident size with no room, then per room once every room has both
//     players, and per room after the run (the rooms' logs have grown by then);
//   - frames forwarded a second, and a second of the relay's processor time (user and system),
//     which is the figure per core: the relay serves every connection on one thread;
//   - the latency from a host's write to its guest's read (median, p99): the relay's, and this
//     benchmark's own thread's, which serves every seat.
// (The bytes a match puts on the wire are the runner's to say: each networked run ends with a
// line "wire: ..." on its standard error.)
//
// Usage: gorvendal_relay_bench RELAY_PROGRAM [--rooms N] [--seconds S]
// RELAY_PROGRAM is gorvendal-relay. It is not a timed test: bench/run.sh runs it on request.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "net/messages.h"
#include "net/peer/match_clock.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using net::Clock;

namespace {

constexpr int kFramesPerSecond = 60;
constexpr const char* kVersion = "relay-bench";

// The relay as a child process: started with a free port, stopped with SIGTERM.
class RelayProcess {
  public:
    bool start(const std::string& program, int rooms) {
        int out[2];
        if (pipe(out) != 0) {
            return false;
        }
        pid_ = fork();
        if (pid_ < 0) {
            return false;
        }
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            // A line per connection would bury the figures.
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) {
                dup2(quiet, STDERR_FILENO);
            }
            close(out[0]);
            close(out[1]);
            const std::string maxRooms = std::to_string(rooms + 16);
            const std::string maxConnections = std::to_string(2 * rooms + 64);
            execl(program.c_str(), program.c_str(), "--port", "0", "--address", "127.0.0.1",
                  "--max-rooms", maxRooms.c_str(), "--max-connections", maxConnections.c_str(),
                  static_cast<char*>(nullptr));
            std::perror(program.c_str());
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        close(out[0]);
        return std::sscanf(line.c_str(), "listening %d", &port_) == 1;
    }

    ~RelayProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    int port() const { return port_; }

    // Resident memory in bytes (VmRSS).
    long long residentBytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) {
                return std::atoll(line.c_str() + 6) * 1024;
            }
        }
        return -1;
    }

    // Processor time so far, user and system, in seconds.
    double processorSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) {
            return -1;
        }
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        unsigned long long user = 0;
        unsigned long long system = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) {
                user = std::stoull(field);
            } else if (i == 15) {
                system = std::stoull(field);
            }
        }
        return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

  private:
    pid_t pid_ = -1;
    int port_ = -1;
};

struct Seat {
    explicit Seat(asio::io_context& io) : ws(io) {}
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    std::string outgoing;
    bool writing = false;
};

struct Room {
    Room(asio::io_context& io) : host(io), guest(io) {}
    Seat host;
    Seat guest;
    std::uint32_t nextFrame = 1;
    int skipped = 0;  // frames due while the host's previous frame was still being written
};

bool connectSeat(Seat& seat, int port, std::string& problem) {
    beast::error_code error;
    beast::get_lowest_layer(seat.ws).socket().connect(
        tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)),
        error);
    if (!error) {
        seat.ws.handshake("127.0.0.1", "/", error);
    }
    if (error) {
        problem = "connect: " + error.message();
        return false;
    }
    seat.ws.binary(true);
    return true;
}

// Says HELLO and reads up to the WELCOME. False with the reason when refused or cut.
bool takeSeat(Seat& seat, const net::Hello& hello, net::Welcome& welcome, std::string& problem) {
    beast::error_code error;
    seat.ws.write(asio::buffer(net::encode(net::helloMessage(hello))), error);
    while (!error) {
        seat.buffer.clear();
        seat.ws.read(seat.buffer, error);
        if (error) {
            break;
        }
        net::Message message;
        if (!net::decodeFromRelay(beast::buffers_to_string(seat.buffer.data()), message, problem)) {
            return false;
        }
        if (message.type == net::Type::refused) {
            problem = std::string("refused: ") + net::refusalName(message.refused.reason);
            return false;
        }
        if (message.type == net::Type::welcome) {
            welcome = message.welcome;
            return true;
        }
    }
    problem = "read: " + error.message();
    return false;
}

struct Load {
    std::vector<std::unique_ptr<Room>> rooms;
    std::vector<double> latencies;  // microseconds
    long long forwarded = 0;
    bool measuring = false;
    std::string failure;
};

std::uint64_t nowNanoseconds() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count());
}

// Reads forever: a guest's frames are counted and timed, a host's messages dropped.
void readOn(Load& load, Seat& seat, bool guest) {
    seat.buffer.clear();
    seat.ws.async_read(seat.buffer, [&load, &seat, guest](beast::error_code error, std::size_t) {
        if (error) {
            if (error != asio::error::operation_aborted && load.failure.empty()) {
                load.failure = "a connection ended: " + error.message();
            }
            return;
        }
        if (guest) {
            const std::string bytes = beast::buffers_to_string(seat.buffer.data());
            net::Message message;
            std::string problem;
            if (net::decodeFromRelay(bytes, message, problem) &&
                message.type == net::Type::relayedFrame && message.frame.input.size() >= 8 &&
                load.measuring) {
                std::uint64_t sent = 0;
                std::memcpy(&sent, message.frame.input.data(), sizeof sent);
                load.latencies.push_back(static_cast<double>(nowNanoseconds() - sent) / 1000.0);
                ++load.forwarded;
            }
        }
        readOn(load, seat, guest);
    });
}

// A frame's input as a game sends it while the player moves the mouse: a few records. The first
// eight bytes carry the time of sending; the relay does not read the input.
std::string frameInput() {
    std::string input = "xxxxxxxx\nmove 3 -1\nmove 2 0\n";
    const std::uint64_t now = nowNanoseconds();
    std::memcpy(input.data(), &now, sizeof now);
    return input;
}

void sendFrame(Room& room) {
    if (room.host.writing) {
        ++room.skipped;
        return;
    }
    room.host.outgoing = net::encode(net::frameMessage(room.nextFrame++, frameInput()));
    room.host.writing = true;
    room.host.ws.async_write(
        asio::buffer(room.host.outgoing),
        [&room](beast::error_code, std::size_t) { room.host.writing = false; });
}

// Every millisecond, the hosts whose frame is due send it: each room keeps 60 frames a second on
// a phase of its own, so that the rooms' frames are spread over the sixtieth of a second as
// independent matches' are, rather than all sent at once.
void tick(asio::steady_timer& timer, Load& load, Clock::time_point start, Clock::time_point end) {
    const Clock::time_point now = Clock::now();
    if (now >= end || !load.failure.empty()) {
        return;
    }
    const double elapsed = std::chrono::duration<double>(now - start).count();
    const double rooms = static_cast<double>(load.rooms.size());
    for (std::size_t i = 0; i < load.rooms.size(); ++i) {
        Room& room = *load.rooms[i];
        const double phase = static_cast<double>(i) / rooms / kFramesPerSecond;
        if (phase + static_cast<double>(room.nextFrame - 1) / kFramesPerSecond <= elapsed) {
            sendFrame(room);
        }
    }
    timer.expires_at(now + std::chrono::milliseconds(1));
    timer.async_wait([&timer, &load, start, end](beast::error_code error) {
        if (!error) {
            tick(timer, load, start, end);
        }
    });
}

double ownProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t at = std::min(
        values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s RELAY_PROGRAM [--rooms N] [--seconds S]\n", argv[0]);
        return 2;
    }
    const std::string program = argv[1];
    int roomCount = 1000;
    double seconds = 10;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--rooms") {
            roomCount = std::max(1, std::atoi(argv[i + 1]));
        } else if (name == "--seconds") {
            seconds = std::max(1.0, std::atof(argv[i + 1]));
        } else {
            std::fprintf(stderr, "unknown option %s\n", name.c_str());
            return 2;
        }
    }
    RelayProcess relay;
    if (!relay.start(program, roomCount)) {
        std::fprintf(stderr, "the relay did not start: %s\n", program.c_str());
        return 1;
    }
    // Let the relay settle before its first measure.
    usleep(200 * 1000);
    const long long emptyBytes = relay.residentBytes();

    asio::io_context io;
    Load load;
    const Clock::time_point setUpStart = Clock::now();
    for (int i = 0; i < roomCount; ++i) {
        auto room = std::make_unique<Room>(io);
        std::string problem;
        net::Hello hello;
        hello.gameVersion = kVersion;
        hello.action = net::Action::create;
        hello.room = "BENCH" + std::to_string(i);
        net::Welcome welcome;
        if (!connectSeat(room->host, relay.port(), problem) ||
            !takeSeat(room->host, hello, welcome, problem)) {
            std::fprintf(stderr, "room %d, host: %s\n", i, problem.c_str());
            return 1;
        }
        hello.action = net::Action::join;
        hello.side = net::Seat::watch;
        if (!connectSeat(room->guest, relay.port(), problem) ||
            !takeSeat(room->guest, hello, welcome, problem)) {
            std::fprintf(stderr, "room %d, guest: %s\n", i, problem.c_str());
            return 1;
        }
        load.rooms.push_back(std::move(room));
    }
    const double setUpSeconds = std::chrono::duration<double>(Clock::now() - setUpStart).count();
    usleep(200 * 1000);
    const long long roomsBytes = relay.residentBytes();

    for (const std::unique_ptr<Room>& room : load.rooms) {
        readOn(load, room->host, false);
        readOn(load, room->guest, true);
    }
    // A second of warming up, then the measured run.
    asio::steady_timer timer(io);
    const Clock::time_point start = Clock::now();
    const Clock::time_point measureFrom = start + std::chrono::seconds(1);
    const Clock::time_point end = measureFrom + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(seconds));
    tick(timer, load, start, end);
    io.run_until(measureFrom);
    load.measuring = true;
    const double cpuBefore = relay.processorSeconds();
    const double ownBefore = ownProcessorSeconds();
    io.run_until(end);
    load.measuring = false;
    const double cpuSeconds = relay.processorSeconds() - cpuBefore;
    const double ownSeconds = ownProcessorSeconds() - ownBefore;
    const long long afterBytes = relay.residentBytes();
    if (!load.failure.empty()) {
        std::fprintf(stderr, "%s\n", load.failure.c_str());
        return 1;
    }
    int skipped = 0;
    for (const std::unique_ptr<Room>& room : load.rooms) {
        skipped += room->skipped;
    }

    const double rooms = roomCount;
    std::printf("relay: %d rooms of two players, set up in %.2f s\n", roomCount, setUpSeconds);
    std::printf(
        "relay: resident memory %.1f MB with no room, %.1f KB a room with both players "
        "in, %.1f KB a room after %.0f s of play\n",
        static_cast<double>(emptyBytes) / 1e6,
        static_cast<double>(roomsBytes - emptyBytes) / rooms / 1024,
        static_cast<double>(afterBytes - emptyBytes) / rooms / 1024, seconds + 1);
    const double forwardedPerSecond = static_cast<double>(load.forwarded) / seconds;
    std::printf(
        "relay: %.0f frames forwarded a second (%.0f asked for), %.2f s of processor "
        "time a second: %.0f frames forwarded a second per core\n",
        forwardedPerSecond, rooms * kFramesPerSecond, cpuSeconds / seconds,
        cpuSeconds > 0 ? static_cast<double>(load.forwarded) / cpuSeconds : 0.0);
    // Who set the pace: a process that used most of a processor, or, when neither did, the
    // machine's other work.
    const char* pace = "";
    if (forwardedPerSecond < 0.95 * rooms * kFramesPerSecond) {
        pace = ownSeconds / seconds > 0.8   ? ": they, not the relay, set the pace of this run"
               : cpuSeconds / seconds > 0.8 ? ": the relay set the pace of this run"
                                            : ": neither process had a whole processor: the "
                                              "machine's other work set the pace of this run";
    }
    std::printf("relay: the benchmark's own players used %.2f s of processor time a second%s\n",
                ownSeconds / seconds, pace);
    std::printf(
        "relay: latency from a host's write to its guest's read, through the relay and this "
        "benchmark's one thread: median %.0f us, p99 "
        "%.0f us (%zu frames); %d sends skipped while the previous was written\n",
        percentile(load.latencies, 0.5), percentile(load.latencies, 0.99), load.latencies.size(),
        skipped);
    return 0;
}
