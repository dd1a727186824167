#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace cb::test {

// What the server answers on one path.
struct HttpRoute {
    using Headers = std::vector<std::pair<std::string, std::string>>;
    HttpRoute() = default;
    HttpRoute(int status, std::string reason, std::string body, Headers headers = {})
        : status(status), reason(std::move(reason)), headers(std::move(headers)), body(std::move(body)) {}

    int status = 200;
    std::string reason = "OK";
    Headers headers;  // e.g. {"Location", "/other"}
    std::string body;
    bool sendContentLength = true;  // false: the body ends when the connection closes
    bool neverAnswer = false;       // read the request, then hold the connection until stopped
                                    // or until the client hangs up
};

// A tiny HTTP/1.1 server on 127.0.0.1 with a port the system picks. It serves one connection
// at a time on its own thread, answers each with "Connection: close", and stops in its
// destructor. Unknown paths get 404.
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const;
    void route(const std::string& path, HttpRoute response);

    // Request targets in the order they arrived, and the number of connections accepted.
    std::vector<std::string> requests() const;
    int connections() const;
    // Blocks up to `timeout` until at least `count` requests have arrived.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    // Blocks up to `timeout` until at least `count` connections have been answered and closed.
    bool waitForAnswers(size_t count, std::chrono::milliseconds timeout) const;
    // Clients that hung up on a never-answering route while it held them.
    size_t hangUps() const;
    // Blocks up to `timeout` until at least `count` such hang-ups have been seen.
    bool waitForHangUps(size_t count, std::chrono::milliseconds timeout) const;

    // A loopback port that was free a moment ago and has nothing listening on it now.
    static uint16_t closedPort();

private:
    void serve();
    void answer(int client);

    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;  // a request arrived, a client hung up or a connection closed
    std::map<std::string, HttpRoute> routes_;
    std::vector<std::string> requests_;
    int connections_ = 0;
    size_t answered_ = 0;
    size_t hangUps_ = 0;
};

}  // namespace cb::test
