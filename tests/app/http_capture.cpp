// Runs a command with TARVOQUEST_SERVICE_HOST pointing at a loopback HTTP
// server started here, which answers every request with 200 "ok"; then waits
// (up to 5 s) until the server has received the expected number of requests
// and writes what it received into the folder OUT:
//   OUT/requests   one line per request: METHOD PATH BODY-BYTES
//   OUT/body1 ...  each request's body, byte for byte
// Exits with the command's exit status (125 when it could not be run).
//
//   http_capture OUT EXPECTED -- COMMAND [ARGS...]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "LoopbackHttpServer.h"

using engine::test::LoopbackHttpServer;

int main(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: http_capture OUT EXPECTED -- COMMAND [ARGS...]\n");
        return 125;
    }
    const std::string out = argv[1];
    const size_t expected = std::strtoul(argv[2], nullptr, 10);
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "ok"));
    if (!server.started()) {
        std::fprintf(stderr, "http_capture: no loopback server\n");
        return 125;
    }
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    setenv("TARVOQUEST_SERVICE_HOST", host.c_str(), 1);

    const pid_t child = fork();
    if (child < 0) return 125;
    if (child == 0) {
        execvp(argv[4], argv + 4);
        std::perror("http_capture: exec");
        _exit(125);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0) return 125;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.requests().size() < expected && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const auto requests = server.requests();
    std::ofstream list(out + "/requests");
    for (size_t i = 0; i < requests.size(); ++i) {
        list << requests[i].method << " " << requests[i].path << " " << requests[i].body.size() << "\n";
        std::ofstream body(out + "/body" + std::to_string(i + 1), std::ios::binary);
        body << requests[i].body;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
}
