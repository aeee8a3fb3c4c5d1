// The connection to gorvendal-relay in the web page: the browser's WebSocket, through
// emscripten's WebSocket API, in place of relay_link.cpp's Boost.Beast (which the page does not
// carry). The browser delivers what the relay sends whenever the program yields to it (a frame's
// wait, or the waits below): the callbacks only queue, and the program takes the messages when
// it polls. A wait here yields to the browser too, so the page stays alive while it waits.
#include <emscripten.h>
#include <emscripten/websocket.h>

#include <chrono>
#include <deque>

#include "net/link/relay_link.h"

namespace net {

namespace {

constexpr double kConnectSeconds = 10;
constexpr double kCloseSeconds = 3;
// How long one wait gives the browser before looking again.
constexpr unsigned kYieldMilliseconds = 4;

double secondsSince(std::chrono::steady_clock::time_point then) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - then).count();
}

// The WebSocket's address: `HOST:PORT` becomes ws://HOST:PORT/; a ws:// or wss:// address stays.
bool socketUrl(const std::string& address, std::string& url, std::string& problem) {
    if (address.rfind("ws://", 0) == 0 || address.rfind("wss://", 0) == 0) {
        url = address;
        return true;
    }
    const std::size_t colon = address.rfind(':');
    if (address.find('/') != std::string::npos || colon == std::string::npos || colon == 0 ||
        colon + 1 == address.size()) {
        problem = "the relay's address must be HOST:PORT, ws://HOST:PORT or wss://HOST:PORT";
        return false;
    }
    url = "ws://" + address + "/";
    return true;
}

}  // namespace

struct RelayLink::Impl : StateFields {
    using StateFields::StateFields;

    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    bool opened = false;  // the handshake is done
    bool ended = false;   // closed, failed or refused

    void end(const std::string& why) {
        if (ended) {
            return;
        }
        ended = true;
        open = false;
        if (problem.empty()) {
            problem = why;
        }
    }

    static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        Impl& m = *static_cast<Impl*>(self);
        m.opened = true;
        m.open = !m.ended;
        return EM_TRUE;
    }

    static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
        Impl& m = *static_cast<Impl*>(self);
        if (!m.open) {
            return EM_TRUE;
        }
        m.received += event->numBytes;
        Message message;
        std::string why = "a text message";
        if (event->isText ||
            !decodeFromRelay(
                std::string_view(reinterpret_cast<const char*>(event->data), event->numBytes),
                message, why)) {
            m.end("the relay sent a malformed message: " + why);
            emscripten_websocket_close(m.socket, 1002, "malformed message");
            return EM_TRUE;
        }
        m.inbox.push_back(std::move(message));
        return EM_TRUE;
    }

    static EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent*, void* self) {
        // The browser says no more than that (a close with its code follows).
        static_cast<Impl*>(self)->end("the connection to the relay failed");
        return EM_TRUE;
    }

    static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
        Impl& m = *static_cast<Impl*>(self);
        if (event->reason[0] != '\0') {
            m.end(std::string("the relay closed the connection: ") + event->reason);
        } else {
            m.end("the connection to the relay ended (code " + std::to_string(event->code) + ")");
        }
        return EM_TRUE;
    }

    // Yields to the browser until `done` says so or the time is over.
    template <class Done>
    void waitUntil(Done done, double limit) {
        const auto start = std::chrono::steady_clock::now();
        while (!done() && secondsSince(start) < limit) {
            emscripten_sleep(kYieldMilliseconds);
        }
    }
};

RelayLink::RelayLink() : impl_(std::make_unique<Impl>(state_)) {}

RelayLink::~RelayLink() {
    if (impl_->socket > 0) {
        if (!impl_->ended) {
            emscripten_websocket_close(impl_->socket, 1000, "");
        }
        emscripten_websocket_delete(impl_->socket);
    }
}

bool RelayLink::connect(const std::string& address) {
    Impl& m = *impl_;
    std::string url;
    if (!socketUrl(address, url, m.problem)) {
        return false;
    }
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    m.socket = emscripten_websocket_new(&attributes);
    if (m.socket <= 0) {
        m.problem = "cannot connect to " + address + ": the browser refused the address";
        m.socket = 0;
        return false;
    }
    emscripten_websocket_set_onopen_callback(m.socket, &m, Impl::onOpen);
    emscripten_websocket_set_onmessage_callback(m.socket, &m, Impl::onMessage);
    emscripten_websocket_set_onerror_callback(m.socket, &m, Impl::onError);
    emscripten_websocket_set_onclose_callback(m.socket, &m, Impl::onClose);
    m.waitUntil([&] { return m.opened || m.ended; }, kConnectSeconds);
    if (!m.open) {
        const std::string why = m.ended ? m.problem : std::string("no answer");
        m.problem = "cannot connect to " + address + ": " + why;
        m.ended = true;
        return false;
    }
    return true;
}

void RelayLink::send(const Message& message) {
    Impl& m = *impl_;
    if (!m.open) {
        return;
    }
    std::string bytes = encode(message);
    if (emscripten_websocket_send_binary(m.socket, bytes.data(),
                                         static_cast<std::uint32_t>(bytes.size())) !=
        EMSCRIPTEN_RESULT_SUCCESS) {
        m.end("the browser could not send to the relay");
        return;
    }
    m.sent += bytes.size();
}

void RelayLink::poll(double seconds) {
    Impl& m = *impl_;
    // Nothing to run here: the browser has queued what came while the program last yielded.
    if (seconds > 0) {
        m.waitUntil([&] { return !m.inbox.empty() || !m.open; }, seconds);
    }
}

void RelayLink::close() {
    Impl& m = *impl_;
    if (!m.open) {
        return;
    }
    // What was sent goes first: the browser writes it before the close.
    unsigned long long buffered = 0;
    m.waitUntil(
        [&] {
            return !m.open ||
                   emscripten_websocket_get_buffered_amount(m.socket, &buffered) !=
                       EMSCRIPTEN_RESULT_SUCCESS ||
                   buffered == 0;
        },
        kCloseSeconds);
    if (m.open) {
        emscripten_websocket_close(m.socket, 1000, "");
    }
    m.open = false;
    m.ended = true;
}

}  // namespace net
