/*
 * A small HTTP server for tests that listens on a loopback port and answers from a table of
 * routes. One thread accepts connections and handles them one after another, so a route that never
 * answers holds up the later ones. The tests' thread and the server's share the routes, the
 * request list and the counters under one mutex, and a condition variable announces changes to the
 * waiting methods. A pipe wakes the server's thread when the object is destroyed.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace cb::test {
namespace {

// Every socket wait is bounded so a broken client cannot hang a test.
constexpr int kIoTimeoutMs = 5000;

// Port 0 lets the system pick a free port, which getsockname then reads back. The caller owns the
// returned descriptor; on failure it is closed before the throw.
int bindLoopback(uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket() failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// send may take only part of the data, so the loop goes on from what was accepted. The time limit
// applies to each wait, not to the whole transfer. MSG_NOSIGNAL turns a closed connection into an
// error instead of a signal that would end the test process.
bool sendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, kIoTimeoutMs) <= 0) return false;
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The destructor does not run when a constructor throws, so each failure closes what was opened so
// far. The thread starts last because serve() uses the listener and the pipe at once.
LoopbackHttpServer::LoopbackHttpServer() {
    listener_ = bindLoopback(port_);
    if (::listen(listener_, 16) != 0) {
        ::close(listener_);
        throw std::runtime_error("listen() failed");
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        ::close(listener_);
        throw std::runtime_error("pipe2() failed");
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    const char stop = 'x';
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite_, &stop, 1);
    // Join before closing: the thread may still be polling these descriptors.
    thread_.join();
    ::close(listener_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::route(const std::string& path, HttpRoute response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

std::vector<std::string> LoopbackHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Counts requests as soon as they are read, before any response is sent; returns false if the time
// runs out first.
bool LoopbackHttpServer::waitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

// Counts finished connections, including those closed without a response.
bool LoopbackHttpServer::waitForAnswers(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return answered_ >= count; });
}

size_t LoopbackHttpServer::hangUps() const {
    std::lock_guard lock(mutex_);
    return hangUps_;
}

bool LoopbackHttpServer::waitForHangUps(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return hangUps_ >= count; });
}

int LoopbackHttpServer::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

// Binds a port and releases it at once, so a connection to it is refused as long as nothing else
// takes it.
uint16_t LoopbackHttpServer::closedPort() {
    uint16_t port = 0;
    ::close(bindLoopback(port));
    return port;
}

void LoopbackHttpServer::serve() {
    while (true) {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;  // the wake byte stays unread, so a held connection sees it too
        if (!(fds[0].revents & POLLIN)) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        {
            std::lock_guard lock(mutex_);
            ++connections_;
        }
        answer(client);
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
        {
            // Counted after the close, so a test that sees the number knows the connection is
            // finished.
            std::lock_guard lock(mutex_);
            ++answered_;
        }
        changed_.notify_all();
    }
}

void LoopbackHttpServer::answer(int client) {
    std::string head;
    char buffer[4096];
    // Reads up to the blank line that ends the headers; a request body is not waited for. A
    // timeout, a closed connection or more than 64 KiB ends the attempt unrecorded.
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, kIoTimeoutMs) <= 0) return;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<size_t>(n));
        if (head.size() > 64 * 1024) return;
    }
    // Request line: METHOD SP target SP version
    const auto firstSpace = head.find(' ');
    // Without a first space, npos + 1 wraps to 0 and this search is harmless; the check below
    // rejects the line. For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2
    // characters from 4, "/a".
    const auto secondSpace = head.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) return;
    const std::string target = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);

    HttpRoute route(404, "Not Found", "no such path");
    {
        std::lock_guard lock(mutex_);
        // Unknown paths are recorded too. The route is copied, so the lock is not held while
        // sending and a later route() call cannot change this answer.
        requests_.push_back(target);
        if (auto it = routes_.find(target); it != routes_.end()) route = it->second;
    }
    changed_.notify_all();
    if (route.neverAnswer) {
        // Hold the connection until the destructor wakes the server or the client goes away
        // (end of stream or a reset), which is counted so a test can see its client let go.
        while (true) {
            pollfd p[2] = {{wakeRead_, POLLIN, 0}, {client, POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) continue;
            if (p[0].revents) return;
            if (!p[1].revents) continue;
            if (::recv(client, buffer, sizeof buffer, 0) > 0) continue;  // more of the request: ignored
            {
                std::lock_guard lock(mutex_);
                ++hangUps_;
            }
            changed_.notify_all();
            return;
        }
    }
    std::string response = "HTTP/1.1 " + std::to_string(route.status) + " " + route.reason + "\r\n";
    for (const auto& [name, value] : route.headers) response += name + ": " + value + "\r\n";
    // Without the length, the client can tell the end of the body only by the connection closing.
    if (route.sendContentLength) response += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += route.body;
    sendAll(client, response);
}

}  // namespace cb::test
