// The HTTP server the network tests talk to: cpp-httplib on 127.0.0.1, on a port the system picks,
// served from its own thread and always stoppable, because handlers that stand for a slow or hung
// peer wait on a release that Stop gives. It knows no routes of its own (each test adds its
// handlers) and is for test programs only: it needs cpp-httplib, which only they link, and which
// they announce with HUEBLOOM_TEST_HTTP_SERVER. Without it only ClosedLoopbackPort is offered.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#ifdef HUEBLOOM_TEST_HTTP_SERVER
#include <httplib.h>
#endif

namespace platform::testing {

// A port on 127.0.0.1 on which nothing listens: bound once to learn a free number, then closed.
// Port 1 (privileged, never served here) when no socket could be had.
inline int ClosedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    return bound ? ntohs(address.sin_port) : 1;
}

#ifdef HUEBLOOM_TEST_HTTP_SERVER

// Whether the server keeps a connection open for the client's next request. One request a
// connection lets Stop return at once even when the client pools its connections; otherwise a
// kept-alive connection holds Stop for the server's keep-alive time-out.
enum class Connections { KeptAlive, OneRequestEach };

class LoopbackServer {
public:
    explicit LoopbackServer(Connections connections = Connections::KeptAlive) {
        if (connections == Connections::OneRequestEach) server_.set_keep_alive_max_count(1);
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Where handlers are added, before Start.
    httplib::Server& Routes() { return server_; }

    // Binds a free port and serves from a thread; false when the port could not be bound or the
    // server was not running within `limit`.
    bool Start(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ < 0) return false;
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            listenEnded_ = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return server_.is_running();
    }

    // Releases the waiting handlers, stops serving and joins the thread; a second call does
    // nothing. An owner whose handlers use its own members calls this first in its destructor, so
    // that no handler runs on while those members are destroyed.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        release_.notify_all();
        if (!thread_.joinable()) return;
        // stop() only closes a socket that is being listened on: a thread that has not begun yet
        // would otherwise listen on and never be joined.
        while (!server_.is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& pathAndQuery) const { return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery; }
    int Port() const { return port_; }

    // For handlers: true once Stop has begun. Cheap enough to test on every chunk of a body.
    bool Released() const { return released_; }
    // Holds a handler until Stop or `limit`, whichever comes first; whether it was released.
    bool WaitForRelease(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return release_.wait_for(lock, limit, [this] { return released_.load(); });
    }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable release_;
    std::atomic<bool> released_{false};
    std::atomic<bool> listenEnded_{false};
};

#endif  // HUEBLOOM_TEST_HTTP_SERVER

}  // namespace platform::testing
