// fault_proxy: a WebSocket proxy for the online tests, set on 127.0.0.1 between a runner and
// gorvendal-relay, that does to the messages what a poor network does. Each message goes on
// late: a fixed delay and a random jitter, and every Nth a long wait (late delivery); the order
// is kept, as TCP keeps it. It can also cut the first connection dead after the runner has sent
// a number of frames (the runner must connect again), and change the input of one frame the
// runner sends (a move added: the other side's game then differs, which the checksums must
// catch).
//
// Usage: fault_proxy --to PORT [--delay-ms D] [--jitter-ms J] [--late-every N] [--late-ms L]
//                    [--cut-after FRAMES] [--corrupt-frame N] [--seed S]
// Writes "listening PORT" on standard output, then a line for each fault it made.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <random>
#include <string>

#include "net/messages.h"
#include "net/peer/match_clock.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using net::Clock;

namespace {

struct Faults {
    int to = 0;
    int delayMs = 0;
    int jitterMs = 0;
    int lateEvery = 0;
    int lateMs = 300;
    int cutAfter = 0;
    long long corruptFrame = -1;
    unsigned seed = 1;
};

Faults faults;
int connections = 0;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

using Stream = websocket::stream<tcp::socket>;

// One runner's connection: the runner's side and the relay's, and for each direction the
// messages held back until their time. Everything runs on the one thread of the io_context, so
// nothing here is shared between threads.
class Connection : public std::enable_shared_from_this<Connection> {
  public:
    Connection(tcp::socket client, int number)
        : down_(std::move(client)),
          up_(down_.get_executor()),
          number_(number),
          random_(faults.seed * 7919u + static_cast<unsigned>(number)),
          toRelay_(down_.get_executor()),
          toRunner_(down_.get_executor()) {}

    void start() {
        auto self = shared_from_this();
        down_.async_accept([self](beast::error_code error) {
            if (error) {
                return self->cut();
            }
            beast::error_code connectError;
            self->up_.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                                         static_cast<unsigned short>(faults.to)),
                                           connectError);
            if (!connectError) {
                self->up_.handshake("127.0.0.1", "/", connectError);
            }
            if (connectError) {
                return self->cut();
            }
            self->down_.binary(true);
            self->up_.binary(true);
            self->read(self->down_, self->toRelay_, true);
            self->read(self->up_, self->toRunner_, false);
        });
    }

  private:
    struct Held {
        Clock::time_point due;
        std::string bytes;
    };
    struct Way {
        explicit Way(const asio::any_io_executor& executor) : timer(executor) {}
        beast::flat_buffer buffer;
        std::deque<Held> held;
        Clock::time_point last = Clock::now();
        asio::steady_timer timer;
        bool writing = false;
        bool ended = false;  // the side it reads from has gone
        bool dead = false;   // the side it writes to has gone
        int count = 0;
    };

    // Both ends shut at once, as a dead network leaves them.
    void cut() {
        if (cutOff_) {
            return;
        }
        cutOff_ = true;
        beast::error_code ignored;
        down_.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
        down_.next_layer().close(ignored);
        up_.next_layer().shutdown(tcp::socket::shutdown_both, ignored);
        up_.next_layer().close(ignored);
        toRelay_.timer.cancel();
        toRunner_.timer.cancel();
    }

    void read(Stream& from, Way& way, bool fromRunner) {
        auto self = shared_from_this();
        way.buffer.clear();
        from.async_read(
            way.buffer, [self, &from, &way, fromRunner](beast::error_code error, std::size_t) {
                if (error || self->cutOff_) {
                    // The side that closed still has what it sent before it went delivered:
                    // the messages held back go on, then both ends are shut.
                    way.ended = true;
                    return self->sendNext(fromRunner ? self->up_ : self->down_, way);
                }
                std::string bytes = beast::buffers_to_string(way.buffer.data());
                if (fromRunner && !self->change(bytes)) {
                    return;
                }
                ++way.count;
                std::uniform_int_distribution<int> jitter(0, faults.jitterMs);
                int delay = faults.delayMs + jitter(self->random_);
                if (faults.lateEvery > 0 && way.count % faults.lateEvery == 0) {
                    delay += faults.lateMs;
                }
                way.last = std::max(way.last, Clock::now() + std::chrono::milliseconds(delay));
                way.held.push_back(Held{way.last, std::move(bytes)});
                self->sendNext(fromRunner ? self->up_ : self->down_, way);
                self->read(from, way, fromRunner);
            });
    }

    // The next message held, once its time has come.
    void sendNext(Stream& to, Way& way) {
        if (way.held.empty() && way.ended) {
            return cut();
        }
        if (way.writing || way.held.empty() || way.dead || cutOff_) {
            return;
        }
        way.writing = true;
        auto self = shared_from_this();
        way.timer.expires_at(way.held.front().due);
        way.timer.async_wait([self, &to, &way](beast::error_code error) {
            if (error || self->cutOff_) {
                return self->cut();
            }
            to.async_write(asio::buffer(way.held.front().bytes),
                           [self, &to, &way](beast::error_code writeError, std::size_t) {
                               if (writeError) {
                                   // That side has gone: what was on its way to it is dropped,
                                   // while what it sent before it went (a refusal from the
                                   // relay, a runner's last frames) still goes on to the other.
                                   way.held.clear();
                                   way.writing = false;
                                   way.dead = true;
                                   return;
                               }
                               way.held.pop_front();
                               way.writing = false;
                               self->sendNext(to, way);
                           });
        });
    }

    // The runner's message on its way: counted, maybe changed, maybe the one the connection is
    // cut before. False when it is cut.
    bool change(std::string& bytes) {
        net::Message message;
        std::string problem;
        if (!net::decodeFromGame(bytes, message, problem) || message.type != net::Type::frame) {
            return true;
        }
        ++frames_;
        if (faults.cutAfter > 0 && number_ == 1 && frames_ > faults.cutAfter) {
            say("cut: the first connection, after " + std::to_string(faults.cutAfter) +
                " frames sent");
            cut();
            return false;
        }
        if (static_cast<long long>(message.frame.number) == faults.corruptFrame) {
            message.frame.input = "move 1 0\n" + message.frame.input;
            bytes = net::encode(message);
            say("corrupt: frame " + std::to_string(faults.corruptFrame) + " gained a move");
        }
        return true;
    }

    Stream down_;  // to the runner
    Stream up_;    // to the relay
    int number_;
    std::mt19937 random_;
    Way toRelay_;
    Way toRunner_;
    int frames_ = 0;
    bool cutOff_ = false;
};

void accept(tcp::acceptor& acceptor) {
    acceptor.async_accept([&acceptor](beast::error_code error, tcp::socket client) {
        if (!error) {
            std::make_shared<Connection>(std::move(client), ++connections)->start();
        }
        accept(acceptor);
    });
}

bool readOptions(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const long long value = std::atoll(argv[i + 1]);
        if (name == "--to") {
            faults.to = static_cast<int>(value);
        } else if (name == "--delay-ms") {
            faults.delayMs = static_cast<int>(value);
        } else if (name == "--jitter-ms") {
            faults.jitterMs = static_cast<int>(value);
        } else if (name == "--late-every") {
            faults.lateEvery = static_cast<int>(value);
        } else if (name == "--late-ms") {
            faults.lateMs = static_cast<int>(value);
        } else if (name == "--cut-after") {
            faults.cutAfter = static_cast<int>(value);
        } else if (name == "--corrupt-frame") {
            faults.corruptFrame = value;
        } else if (name == "--seed") {
            faults.seed = static_cast<unsigned>(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && faults.to > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!readOptions(argc, argv)) {
        std::fprintf(stderr,
                     "usage: fault_proxy --to PORT [--delay-ms D] [--jitter-ms J] [--late-every N] "
                     "[--late-ms L] [--cut-after FRAMES] [--corrupt-frame N] [--seed S]\n");
        return 2;
    }
    asio::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    say("listening " + std::to_string(acceptor.local_endpoint().port()));
    accept(acceptor);
    io.run();
    return 0;
}
