// The loopback HTTP server and refusing port used by tests of the HTTP client.
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace test {
namespace {

// Port 0 lets the system pick a free port, which getsockname then reads back. The socket is bound
// but not listening; on failure the result is -1 and port keeps its value.
int bindLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// Waits up to ms for the socket to be readable; false on time-out or error.
bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

// The whole line must match as the client sent it, including case and spacing.
bool LoopbackHttpServer::Request::hasHeader(const std::string& line) const {
    for (const auto& h : headers)
        if (h == line) return true;
    return false;
}

LoopbackHttpServer::LoopbackHttpServer(std::string reply) : LoopbackHttpServer(std::move(reply), true) {}

// The caller owns the returned server, which reads requests but sends no reply.
LoopbackHttpServer* LoopbackHttpServer::silent() {
    return new LoopbackHttpServer("", false);
}

LoopbackHttpServer::LoopbackHttpServer(std::string reply, bool answer) : _reply(std::move(reply)), _answer(answer) {
    _listenFd = bindLoopback(_port);
    if (_listenFd >= 0 && ::listen(_listenFd, 16) != 0) {
        ::close(_listenFd);
        _listenFd = -1;
    }
    // The thread starts after the socket is listening; if binding or listening failed, there is no
    // thread and the destructor has nothing to join.
    if (_listenFd >= 0) _thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // The thread polls the listening socket until it sees _stop, so the socket is closed after the
    // join. A wait in progress delays the join, by up to two seconds while a request is being
    // read.
    _stop = true;
    if (_thread.joinable()) _thread.join();
    if (_listenFd >= 0) ::close(_listenFd);
}

std::string LoopbackHttpServer::reply(int status, const std::string& body, const std::string& reason) {
    std::string text = reason.empty() ? (status == 200   ? "OK"
                                         : status == 500 ? "Internal Server Error"
                                                         : "Status")
                                      : reason;
    return "HTTP/1.1 " + std::to_string(status) + " " + text +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

void LoopbackHttpServer::serve() {
    while (!_stop) {
        // The short wait lets the loop notice _stop. Connections are handled one at a time, and
        // later ones queue in the backlog.
        if (!readable(_listenFd, 20)) continue;
        int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        handle(fd);
        ::close(fd);
    }
}

void LoopbackHttpServer::handle(int fd) {
    // Read the head, then as much body as Content-Length says (bounded waits:
    // a client that stops sending is given up on).
    std::string data;
    char buffer[65536];
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    while (!_stop) {
        // The 4 is the blank line's length. A head of 35 bytes with Content-Length 5 is complete
        // at 35 + 4 + 5 = 44 bytes; without that header, the end of the head is enough.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
        if (!readable(fd, 2000)) break;
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        data.append(buffer, static_cast<size_t>(got));
        if (headEnd == std::string::npos) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::string head = lower(data.substr(0, headEnd));
                size_t at = head.find("\r\ncontent-length:");
                // 17 is the length of the searched text, line break included; strtoul skips the
                // space after the colon. Lowering the head keeps its offsets unchanged.
                if (at != std::string::npos) wanted = std::strtoul(head.c_str() + at + 17, nullptr, 10);
            }
        }
    }
    // A request whose body was cut short is still recorded, but one without a complete head is
    // not.
    if (headEnd != std::string::npos) {
        Request request;
        std::string head = data.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        size_t space = first.find(' ');
        request.method = first.substr(0, space);
        // The path lies between the first and last space: in "GET /a?b=1 HTTP/1.1" these are at 3
        // and 10, giving 6 characters. With a single space the count wraps to npos and takes the
        // rest.
        if (space != std::string::npos) request.path = first.substr(space + 1, first.rfind(' ') - space - 1);
        while (lineEnd != std::string::npos) {
            size_t next = head.find("\r\n", lineEnd + 2);
            request.headers.push_back(
                head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2));
            lineEnd = next;
        }
        request.body = data.substr(headEnd + 4);
        // Recorded before the reply goes out, so a client that has its answer finds its request in
        // requests().
        std::lock_guard<std::mutex> lock(_mutex);
        _requests.push_back(request);
    }
    // The silent server holds the connection open until it is stopped, leaving the client to run
    // into its own time-out.
    if (!_answer) {
        while (!_stop) readable(fd, 20);
        return;
    }
    size_t sent = 0;
    while (sent < _reply.size() && !_stop) {
        // send may take part of the reply, hence the loop. MSG_NOSIGNAL turns a closed connection
        // into an error instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(fd, _reply.data() + sent, _reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the client hung up (for example on an oversized reply)
        sent += static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    // Let the client read to the end and close first, so no reset cuts the reply.
    while (!_stop && readable(fd, 500) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
}

RefusingPort::RefusingPort() {
    // With no listen call, connections to this port are refused. Holding the socket keeps the port
    // from being handed to another program meanwhile.
    _fd = bindLoopback(_port);
}

RefusingPort::~RefusingPort() {
    if (_fd >= 0) ::close(_fd);
}

std::string RefusingPort::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

}  // namespace test
}  // namespace engine
