// A tiny HTTP server on 127.0.0.1 for tests of the HTTP client: one thread,
// blocking sockets, an ephemeral port. Each connection's request is read
// (headers and Content-Length body) and kept; then the fixed reply is written
// byte for byte as given (so a test can send garbage), or the connection is
// held open without an answer until the server stops.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace test {

class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::vector<std::string> headers;  // "Name: value", as received
        std::string body;
        bool hasHeader(const std::string& line) const;
    };

    // reply: the raw bytes to answer each request with.
    explicit LoopbackHttpServer(std::string reply);
    // A server that accepts and reads but never answers.
    static LoopbackHttpServer* silent();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // A well-formed reply: status line, Content-Length, Connection: close.
    static std::string reply(int status, const std::string& body, const std::string& reason = "");

    bool started() const { return _listenFd >= 0; }
    int port() const { return _port; }
    std::string url(const std::string& path) const;
    std::vector<Request> requests() const;

private:
    LoopbackHttpServer(std::string reply, bool answer);
    void serve();
    void handle(int fd);

    std::string _reply;
    bool _answer = true;
    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
    mutable std::mutex _mutex;
    std::vector<Request> _requests;
};

// A loopback port where nothing listens: connections to it are refused while
// this object lives (the port is bound without listening, so no other test
// can take it meanwhile).
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return _port; }
    std::string url(const std::string& path) const;

private:
    int _fd = -1;
    int _port = 0;
};

}  // namespace test
}  // namespace engine
