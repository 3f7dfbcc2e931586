// The asynchronous HTTP client. A request is copied when it is sent, run by
// libcurl on a small pool of worker threads, and its completion is handed to
// the engine thread (Director::runOnEngineThread), where the callback runs
// exactly once: for a reply of any status, and also for a refused connection,
// a time-out, a garbage or oversized reply or a bad URL (then isSucceed() is
// false, getResponseCode() is 0 and getErrorBuffer() says why). The callback
// never runs inside send().
//
// Each send is recorded in engine::Recorder, kind "http", details
// "<METHOD> <url>" (for example "POST http://example.org:9448/complain/index.php").
//
// The worker threads use the director only to queue completions. A director
// reset drops every request not completed yet (see abandonAll).
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/HttpRequest.h"

namespace engine {

class HttpClient {
public:
    using Callback = std::function<void(HttpResponse*)>;

    static HttpClient* getInstance();

    // Sends the request. The client retains the request, and the optional
    // owner (for example the screen whose member the callback calls), until
    // the callback has run, so the caller may drop its own references at
    // once. A null request is refused with a log line and no callback.
    void send(HttpRequest* request, Callback callback, Ref* owner = nullptr);

    // Requests sent whose callback has not run yet (engine thread).
    int getPendingCount() const { return _pending; }

    // Waits, at most `seconds` of wall-clock time, until every request sent
    // so far has finished its transfer (its callback may still wait for the
    // engine thread); false when one still runs then. A headless run calls it
    // before it ends, so that a request sent in its last frames goes out.
    bool waitForTransfers(double seconds);

    // Replies longer than this fail with an error (default 8 MiB); the body
    // keeps what arrived up to the limit.
    void setMaxReplyBytes(size_t bytes) { _maxReplyBytes = bytes; }
    size_t getMaxReplyBytes() const { return _maxReplyBytes; }

    static constexpr int kWorkerCount = 4;

    // What Director::reset does (engine thread): every request not completed
    // yet is dropped without its callback. Transfers under way break off,
    // queued ones never start, and the requests and owners are released.
    void abandonAll();

private:
    struct Job;
    struct Result;
    struct Completion;
    HttpClient();
    ~HttpClient();
    void startWorkersLocked();
    void workerLoop();
    void run(Job& job, Result& result);
    static void deliver(Job* job, Result* result);

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _transfersDone;
    int _transfers = 0;  // queued or running; under _mutex
    std::deque<Job*> _queue;
    std::vector<std::thread> _workers;
    bool _stopping = false;
    std::atomic<bool> _abortTransfers{false};
    std::atomic<bool> _abandoning{false};
    std::deque<Job*> _abandoned;  // broken off during abandonAll; under _mutex
    std::atomic<size_t> _maxReplyBytes{8u * 1024u * 1024u};
    int _pending = 0;  // engine thread only
};

}  // namespace engine
