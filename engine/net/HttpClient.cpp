// The asynchronous HTTP client: libcurl transfers on a small worker pool,
// completions handed to the engine thread.
#include "net/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

#include "base/Log.h"
#include "base/Recorder.h"
#include "director/Director.h"

namespace engine {

// What a worker needs of a request: a copy taken on the engine thread, so the
// workers never touch reference counts.
struct HttpClient::Job {
    HttpRequest* request = nullptr;  // retained; touched on the engine thread only
    Ref* owner = nullptr;            // retained; likewise
    Callback callback;
    std::string method;
    std::string url;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string body;
    std::vector<std::string> headers;
    long timeoutMs = 30000;
};

struct HttpClient::Result {
    bool succeeded = false;
    long code = 0;
    std::string body;
    std::vector<std::string> headers;
    std::string error;
};

// A finished transfer on its way to the engine thread. Delivered, it runs the
// callback; dropped undelivered (the director was reset first), it still lets
// go of the request and the owner.
struct HttpClient::Completion {
    Completion(Job* job, Result* result) : job(job), result(result) {}
    ~Completion() {
        if (!job) return;
        delete result;
        --getInstance()->_pending;
        job->request->release();
        if (job->owner) job->owner->release();
        delete job;
    }
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;
    void deliver() {
        Job* delivered = job;
        job = nullptr;
        HttpClient::deliver(delivered, result);
    }
    Job* job;
    Result* result;
};

namespace {

struct Transfer {
    std::string* body;
    std::vector<std::string>* headers;
    size_t limit;
    bool overflow = false;
    const std::atomic<bool>* abort;
    const std::atomic<bool>* abandon;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (t->body->size() + bytes > t->limit) {
        t->body->append(data, t->limit - t->body->size());
        t->overflow = true;
        return 0;  // makes curl stop with a write error
    }
    t->body->append(data, bytes);
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!line.empty() && t->headers->size() < 1000) t->headers->push_back(line);
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->abort->load(std::memory_order_relaxed) || t->abandon->load(std::memory_order_relaxed) ? 1 : 0;
}

long timeoutMillis(float seconds) {
    if (!(seconds > 0.0f) || std::isinf(seconds)) {
        if (!(seconds > 0.0f))
            ENGINE_LOG_WARN("http: time-out %g s refused, using %g s", static_cast<double>(seconds),
                            static_cast<double>(HttpRequest::kDefaultTimeoutSeconds));
        seconds = HttpRequest::kDefaultTimeoutSeconds;
    }
    double ms = std::ceil(static_cast<double>(seconds) * 1000.0);
    if (ms > 86400000.0) ms = 86400000.0;  // a day is plenty
    return static_cast<long>(ms);
}

bool headerIsClean(const std::string& line) {
    return line.find('\r') == std::string::npos && line.find('\n') == std::string::npos &&
           line.find('\0') == std::string::npos;
}

}  // namespace

namespace {
std::atomic<HttpClient*> liveClient{nullptr};
}

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    return &client;
}

HttpClient::HttpClient() {
    // Must run before any thread uses curl.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    liveClient = this;
    // A director reset leaves no request behind for the next director.
    Director::addResetHook([] {
        if (HttpClient* client = liveClient.load()) client->abandonAll();
    });
}

HttpClient::~HttpClient() {
    liveClient = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _abortTransfers = true;
    _wake.notify_all();
    for (auto& worker : _workers)
        if (worker.joinable()) worker.join();
    // Jobs never started are dropped with the process; their references are
    // not released here because the engine may already be gone.
    for (Job* job : _queue) delete job;
}

void HttpClient::startWorkersLocked() {
    if (!_workers.empty()) return;
    for (int i = 0; i < kWorkerCount; ++i) _workers.emplace_back([this] { workerLoop(); });
}

void HttpClient::send(HttpRequest* request, Callback callback, Ref* owner) {
    if (!request) {
        ENGINE_LOG_WARN("http: send without a request ignored");
        return;
    }
    auto* job = new Job();
    job->request = request;
    request->retain();
    job->owner = owner;
    if (owner) owner->retain();
    job->callback = std::move(callback);
    job->method = request->getMethodName();
    job->url = request->getUrl();
    job->type = request->getRequestType();
    job->body = request->getRequestData();
    for (const auto& line : request->getHeaders()) {
        if (headerIsClean(line))
            job->headers.push_back(line);
        else
            ENGINE_LOG_WARN("http: header line with a line break dropped from %s", job->url.c_str());
    }
    job->timeoutMs = timeoutMillis(request->getTimeout());

    Recorder::instance().record("http", job->method + " " + job->url);
    // The director must exist before a worker hands the completion to it: a
    // worker must never be the one that creates it.
    Director::getInstance();
    ++_pending;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        startWorkersLocked();
        _queue.push_back(job);
        ++_transfers;
    }
    _wake.notify_one();
}

bool HttpClient::waitForTransfers(double seconds) {
    std::unique_lock<std::mutex> lock(_mutex);
    return _transfersDone.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return _transfers == 0; });
}

void HttpClient::workerLoop() {
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_stopping) return;
            job = _queue.front();
            _queue.pop_front();
        }
        auto* result = new Result();
        run(*job, *result);
        if (_abortTransfers) {  // shutting down: nobody is left to call back
            delete result;
            delete job;
            return;
        }
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_abandoning) {
                // A reset is waiting for this transfer: it lets go of the job.
                delete result;
                _abandoned.push_back(job);
                --_transfers;
                _transfersDone.notify_all();
                continue;
            }
        }
        // The director exists: a reset waits for this transfer to be counted
        // done before it lets the director go.
        // Moved all the way into the queue: only the engine thread ever holds it.
        auto completion = std::make_shared<Completion>(job, result);
        Director::getInstance()->runOnEngineThread([completion = std::move(completion)] { completion->deliver(); });
        // Counted as done only once the completion is queued.
        {
            std::lock_guard<std::mutex> lock(_mutex);
            --_transfers;
        }
        _transfersDone.notify_all();
    }
}

void HttpClient::abandonAll() {
    std::deque<Job*> dropped;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _abandoning = true;
        dropped.swap(_queue);
        _transfers -= static_cast<int>(dropped.size());
        // Transfers under way break off at their next progress check.
        _transfersDone.wait(lock, [this] { return _transfers <= 0; });
        _transfers = 0;
        for (Job* job : _abandoned) dropped.push_back(job);
        _abandoned.clear();
        _abandoning = false;
    }
    _transfersDone.notify_all();
    for (Job* job : dropped) {
        job->request->release();
        if (job->owner) job->owner->release();
        delete job;
        --_pending;
    }
}

void HttpClient::run(Job& job, Result& result) {
    if (job.url.empty()) {
        result.error = "empty URL";
        return;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "could not start a transfer";
        return;
    }
    char errorBuffer[CURL_ERROR_SIZE];
    errorBuffer[0] = '\0';
    Transfer transfer{&result.body, &result.headers, _maxReplyBytes.load(), false, &_abortTransfers, &_abandoning};

    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.timeoutMs);
    // Loopback never goes through a proxy from the environment.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    curl_slist* headers = nullptr;
    for (const auto& line : job.headers) headers = curl_slist_append(headers, line.c_str());
    switch (job.type) {
        case HttpRequest::Type::GET:
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            break;
        case HttpRequest::Type::POST:
        case HttpRequest::Type::PUT:
            if (job.type == HttpRequest::Type::PUT) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
            // No "Expect: 100-continue" round trip for larger bodies.
            headers = curl_slist_append(headers, "Expect:");
            break;
        case HttpRequest::Type::DELETE:
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
            break;
    }
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
    if (transfer.overflow) {
        result.error = "reply larger than " + std::to_string(transfer.limit) + " bytes";
    } else if (code != CURLE_OK) {
        result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    } else if (result.code < 200 || result.code > 299) {
        result.error = "HTTP status " + std::to_string(result.code);
    } else {
        result.succeeded = true;
    }
    // A transfer that broke off before a status line reports no status.
    if (code != CURLE_OK && !transfer.overflow && result.code < 100) result.code = 0;

    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

void HttpClient::deliver(Job* job, Result* result) {
    auto* response = new HttpResponse(job->request);
    response->setSucceed(result->succeeded);
    response->setResponseCode(result->code);
    response->body() = std::move(result->body);
    response->headers() = std::move(result->headers);
    response->setErrorBuffer(result->error);
    if (!result->succeeded)
        ENGINE_LOG_WARN("http: %s %s failed: %s", job->method.c_str(), job->url.c_str(), result->error.c_str());
    delete result;

    --getInstance()->_pending;
    if (job->callback) {
        Callback callback = std::move(job->callback);
        callback(response);
    }
    response->release();
    job->request->release();
    if (job->owner) job->owner->release();
    delete job;
}

}  // namespace engine
