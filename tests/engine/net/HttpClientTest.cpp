// The HTTP client against loopback servers the tests start: replies, errors
// and garbage all complete exactly once, on the engine thread, never inside
// send().
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "Fixture.h"
#include "LoopbackHttpServer.h"
#include "base/Recorder.h"
#include "net/HttpClient.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::test::LoopbackHttpServer;

namespace {

// What a completion saw, copied out of the response while it was alive.
struct Outcome {
    // Counted instead of flagged, so a completion that runs twice is noticed.
    int calls = 0;
    bool onEngineThread = false;
    bool succeeded = false;
    // Starts at -1 because 0 is a real result: the code of a request that never got a status.
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
};

// Tests build a request with makeRequest(), send it with an Outcome to fill, and step frames in
// waitForAll() until the completions have run. The checks on the Outcome come after that, since a
// completion runs only when a frame is stepped.
class HttpClientTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    // The test steps the frames itself, so the thread that builds the fixture is the engine
    // thread.
    std::thread::id engineThread = std::this_thread::get_id();

    HttpRequest* makeRequest(const std::string& url, HttpRequest::Type type = HttpRequest::Type::GET) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setRequestType(type);
        return request;
    }

    // Sends the request and records its completion into outcome.
    void send(HttpRequest* request, std::shared_ptr<Outcome> outcome) {
        // The outcome is captured by value as a shared pointer, so it outlives a test that returns
        // early from a failed ASSERT. The fixture is captured as a plain pointer, which is one
        // more reason for the wait in TearDown().
        HttpClient::getInstance()->send(request, [this, outcome](HttpResponse* response) {
            ++outcome->calls;
            outcome->onEngineThread = std::this_thread::get_id() == engineThread;
            outcome->succeeded = response->isSucceed();
            outcome->code = response->getResponseCode();
            outcome->body = response->getResponseData();
            outcome->error = response->getErrorBuffer();
            outcome->tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
        });
    }

    // Steps frames (the engine thread is this one) until every request sent
    // has completed, within a bounded wall-clock wait.
    bool waitForAll(double seconds = 15.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The pending count covers transfers under way and also completions that still wait for a
        // frame, so zero means that every callback has run or been dropped.
        while (HttpClient::getInstance()->getPendingCount() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            fixture.step();
            // Leaves time for the worker threads and the loopback server between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void TearDown() override {
        // A request still in flight must not outlive the fixture's director.
        EXPECT_TRUE(waitForAll());
    }
};

TEST_F(HttpClientTest, PostDeliversStatusAndBodyOnTheEngineThreadOnce) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "thanks \xe2\x9c\x93"));
    ASSERT_TRUE(server.started());
    HttpRequest* request = makeRequest(server.url("/complain/index.php"), HttpRequest::Type::POST);
    // Escaped quotes and non-ASCII bytes, to show that the body reaches the server byte for byte.
    const std::string body = "{\"phone\":\"123\",\"content\":\"\\\"quoted\\\" \xe6\x97\xa5\"}";
    request->setRequestData(body.data(), body.size());
    request->setHeaders({"X-Probe: 1"});
    request->setTag("Submit");
    auto outcome = std::make_shared<Outcome>();
    send(request, outcome);
    // No frame has been stepped yet, so this holds however fast the server answers.
    EXPECT_EQ(outcome->calls, 0) << "the completion must not run inside send()";

    ASSERT_TRUE(waitForAll());
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->onEngineThread);
    EXPECT_TRUE(outcome->succeeded);
    EXPECT_EQ(outcome->code, 200);
    EXPECT_EQ(outcome->body, "thanks \xe2\x9c\x93");
    EXPECT_EQ(outcome->error, "");
    EXPECT_EQ(outcome->tag, "Submit");

    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/complain/index.php");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_TRUE(seen[0].hasHeader("X-Probe: 1"));

    // Sending also leaves one "http" event in the recorder, with the method and the full URL.
    auto http = engine::Recorder::instance().eventsOfKind("http");
    ASSERT_EQ(http.size(), 1u);
    EXPECT_EQ(http[0].details, "POST " + server.url("/complain/index.php"));
}

// Two kinds of failure. A 500 is a complete reply, so its code and body are delivered along with
// an error made from the status. A refused connection has no reply: its code is 0 and it has just
// an error text, whose wording is left open here.
TEST_F(HttpClientTest, ServerErrorAndRefusedConnectionStillCompleteOnce) {
    LoopbackHttpServer failing(LoopbackHttpServer::reply(500, "broken"));
    engine::test::RefusingPort refusing;
    ASSERT_TRUE(failing.started());

    auto serverError = std::make_shared<Outcome>();
    auto refused = std::make_shared<Outcome>();
    send(makeRequest(failing.url("/x"), HttpRequest::Type::POST), serverError);
    send(makeRequest(refusing.url("/x"), HttpRequest::Type::POST), refused);
    ASSERT_TRUE(waitForAll());

    EXPECT_EQ(serverError->calls, 1);
    EXPECT_TRUE(serverError->onEngineThread);
    EXPECT_FALSE(serverError->succeeded);
    EXPECT_EQ(serverError->code, 500);
    EXPECT_EQ(serverError->body, "broken");
    EXPECT_EQ(serverError->error, "HTTP status 500");

    EXPECT_EQ(refused->calls, 1);
    EXPECT_TRUE(refused->onEngineThread);
    EXPECT_FALSE(refused->succeeded);
    EXPECT_EQ(refused->code, 0);
    EXPECT_FALSE(refused->error.empty());
    EXPECT_TRUE(fixture.logged("failed")) << "a failed request logs a line";
}

TEST_F(HttpClientTest, AServerThatNeverAnswersEndsAtTheTimeOut) {
    std::unique_ptr<LoopbackHttpServer> server(LoopbackHttpServer::silent());
    ASSERT_TRUE(server->started());
    HttpRequest* request = makeRequest(server->url("/slow"));
    // The request's own limit is what ends it; the 10 seconds given to waitForAll() are only an
    // upper bound for the test.
    request->setTimeout(0.3f);
    auto outcome = std::make_shared<Outcome>();
    send(request, outcome);
    ASSERT_TRUE(waitForAll(10.0));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->onEngineThread);
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(outcome->code, 0);
}

TEST_F(HttpClientTest, WaitingForTheTransfersNeedsNoFrameAndEndsAtItsLimit) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "ok"));
    ASSERT_TRUE(server.started());
    auto outcome = std::make_shared<Outcome>();
    send(makeRequest(server.url("/a"), HttpRequest::Type::POST), outcome);
    // This waits for the network part alone and steps no frame, so on return the server has seen
    // the request while the callback is still queued.
    EXPECT_TRUE(HttpClient::getInstance()->waitForTransfers(10.0));
    EXPECT_EQ(server.requests().size(), 1u) << "the request went out without a frame";
    EXPECT_EQ(outcome->calls, 0) << "the callback still waits for the engine thread";

    std::unique_ptr<LoopbackHttpServer> silent(LoopbackHttpServer::silent());
    ASSERT_TRUE(silent->started());
    HttpRequest* request = makeRequest(silent->url("/slow"));
    request->setTimeout(2.0f);
    send(request, std::make_shared<Outcome>());
    // The limit of 0.05 s is far below the request's time-out of 2 s, so the wait gives up and
    // reports false. The request itself goes on.
    EXPECT_FALSE(HttpClient::getInstance()->waitForTransfers(0.05));
    // Stepping frames now runs the first callback and then lets the silent request reach its
    // time-out.
    ASSERT_TRUE(waitForAll());
    EXPECT_EQ(outcome->calls, 1);
    // With nothing under way, even a limit of zero reports success.
    EXPECT_TRUE(HttpClient::getInstance()->waitForTransfers(0.0));
}

// Traces the reference counts: the test's own new makes each 1, sending makes it 2, and dropping
// the queued completion brings it back to 1 without running the callback.
TEST_F(HttpClientTest, ACompletionDroppedByADirectorResetLetsGoOfTheRequestAndTheOwner) {
    struct Owner : engine::Ref {};
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "ok"));
    ASSERT_TRUE(server.started());
    auto* owner = new Owner();
    // Made with new and not create(), so the autorelease pool holds no reference and the counts
    // below are exact.
    auto* request = new HttpRequest();
    request->setUrl(server.url("/late"));
    int calls = 0;
    HttpClient::getInstance()->send(
        request, [&calls](HttpResponse*) { ++calls; }, owner);
    // The transfer has to be finished before the reset, so that what gets dropped is a queued
    // completion and not a running transfer.
    ASSERT_TRUE(HttpClient::getInstance()->waitForTransfers(10.0));
    EXPECT_EQ(owner->getReferenceCount(), 2u);
    EXPECT_EQ(request->getReferenceCount(), 2u);
    engine::Director::reset();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    EXPECT_EQ(request->getReferenceCount(), 1u);
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), 0);
    // The test still holds the last reference to both objects and gives it up here.
    owner->release();
    request->release();
}

// A URL that cannot be used is not reported by send() itself. It takes the same path as any other
// failure: one callback, on the engine thread, with an error text.
TEST_F(HttpClientTest, BadRequestsFailThroughTheCallback) {
    struct Case {
        const char* name;
        std::string url;
    };
    // The file URL names a file that usually exists on Unix systems, so its failure comes from the
    // scheme and not from a missing file.
    const Case cases[] = {
        {"empty URL", ""},
        {"not a URL", "::::"},
        {"another scheme", "file:///etc/passwd"},
        {"unknown host form", "http://[zz]/"},
    };
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (const auto& c : cases) {
        outcomes.push_back(std::make_shared<Outcome>());
        send(makeRequest(c.url), outcomes.back());
    }
    ASSERT_TRUE(waitForAll());
    for (size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(outcomes[i]->calls, 1);
        EXPECT_TRUE(outcomes[i]->onEngineThread);
        EXPECT_FALSE(outcomes[i]->succeeded);
        EXPECT_FALSE(outcomes[i]->error.empty());
    }
}

// Replies of any content: the completion runs once and nothing crashes.
TEST_F(HttpClientTest, RepliesOfAnyContentDoNotCrash) {
    // A fixed seed makes the noise the same in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xff);
    std::string hugeHeader = "HTTP/1.1 200 OK\r\nX-Big: " + std::string(300000, 'a') + "\r\n\r\nbody";

    struct Case {
        const char* name;
        std::string reply;
        bool mayLookLikeSuccess;  // curl may legitimately accept it
    };
    const Case cases[] = {
        {"nothing at all", "", false},
        {"binary noise", noise, false},
        {"half a status line", "HTTP/1.1 2", false},
        {"status without a number", "HTTP/1.1 abc OK\r\n\r\n", false},
        {"headers cut short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nX-A", false},
        {"body shorter than announced", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", false},
        {"broken chunking", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nxx\r\n", false},
        {"enormous header line", hugeHeader, false},
        {"empty body", LoopbackHttpServer::reply(200, ""), true},
        {"status 999", "HTTP/1.1 999 Odd\r\nContent-Length: 0\r\n\r\n", false},
    };
    // Each case has its own server, and all of them stay alive here until every request has
    // completed.
    std::vector<std::unique_ptr<LoopbackHttpServer>> servers;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (const auto& c : cases) {
        servers.push_back(std::make_unique<LoopbackHttpServer>(c.reply));
        ASSERT_TRUE(servers.back()->started());
        outcomes.push_back(std::make_shared<Outcome>());
        HttpRequest* request = makeRequest(servers.back()->url("/"), HttpRequest::Type::POST);
        // Shorter than the 15 seconds of waitForAll(), so a reply that leaves the client waiting
        // for more ends in a time-out before the test gives up.
        request->setTimeout(5.0f);
        send(request, outcomes.back());
    }
    ASSERT_TRUE(waitForAll());
    for (size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(outcomes[i]->calls, 1);
        EXPECT_TRUE(outcomes[i]->onEngineThread);
        if (!cases[i].mayLookLikeSuccess) {
            EXPECT_FALSE(outcomes[i]->succeeded);
        }
    }
    // Index 8 is the "empty body" case, the one valid reply in the table: a success whose body is
    // empty. Adding a case in front of it shifts this index.
    EXPECT_TRUE(outcomes[8]->succeeded);
    EXPECT_EQ(outcomes[8]->body, "");
}

// With a limit of 262144 bytes, one reply is a single byte shorter and must arrive whole, and the
// other is four times the limit and must fail.
TEST_F(HttpClientTest, OversizedReplyFailsAtTheLimitAndALargeOneArrivesWhole) {
    const size_t limit = 256 * 1024;
    HttpClient::getInstance()->setMaxReplyBytes(limit);
    std::string large(limit - 1, 'x');
    std::string tooLarge(limit * 4, 'y');
    LoopbackHttpServer fits(LoopbackHttpServer::reply(200, large));
    LoopbackHttpServer overflows(LoopbackHttpServer::reply(200, tooLarge));
    auto fitting = std::make_shared<Outcome>();
    auto overflowing = std::make_shared<Outcome>();
    send(makeRequest(fits.url("/")), fitting);
    send(makeRequest(overflows.url("/")), overflowing);
    // The result is stored and checked only after the limit is put back. An ASSERT here would
    // leave the test at once, and the shared client would carry the small limit into later tests.
    bool done = waitForAll();
    HttpClient::getInstance()->setMaxReplyBytes(8u * 1024u * 1024u);
    ASSERT_TRUE(done);

    EXPECT_TRUE(fitting->succeeded);
    EXPECT_EQ(fitting->body, large);
    EXPECT_EQ(overflowing->calls, 1);
    EXPECT_FALSE(overflowing->succeeded);
    // Whatever part of the failed reply is delivered may not exceed the limit.
    EXPECT_LE(overflowing->body.size(), limit);
    EXPECT_NE(overflowing->error.find("larger than"), std::string::npos) << overflowing->error;
}

// The caller may drop its references at once: the request and the owner stay
// alive until the completion has run, then are let go.
TEST_F(HttpClientTest, RequestAndOwnerLiveUntilTheCompletionHasRun) {
    struct Owner : engine::Ref {
        bool* destroyed;
        explicit Owner(bool* flag) : destroyed(flag) {}
        ~Owner() override { *destroyed = true; }
    };
    bool ownerDestroyed = false;
    // Starts false, so it becomes true only if the callback ran and found the owner still alive.
    bool ownerAliveInCallback = false;
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "ok"));
    auto* owner = new Owner(&ownerDestroyed);
    auto* request = new HttpRequest();
    request->setUrl(server.url("/"));
    request->setTag("kept");
    std::string tagInCallback;
    HttpClient::getInstance()->send(
        request,
        [&](HttpResponse* response) {
            ownerAliveInCallback = !ownerDestroyed;
            tagInCallback = response->getHttpRequest()->getTag();
        },
        owner);
    // Gives up the test's own references right after sending; from here on the client alone keeps
    // both objects alive.
    request->release();
    owner->release();
    fixture.step(2);  // frames drain the pool: only the client's references remain
    ASSERT_TRUE(waitForAll());
    // The completion may already have run in the two steps above; the checks hold either way,
    // since the callback noted what it saw.
    EXPECT_TRUE(ownerAliveInCallback);
    EXPECT_EQ(tagInCallback, "kept");
    EXPECT_TRUE(ownerDestroyed);
}

// Completions may arrive in any order, so each request carries its number as a tag, and the tag
// has to come back in the outcome of the same number.
TEST_F(HttpClientTest, ManyRequestsEachCompleteOnceInAnyOrder) {
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "ok"));
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (int i = 0; i < 24; ++i) {
        outcomes.push_back(std::make_shared<Outcome>());
        HttpRequest* request = makeRequest(server.url("/" + std::to_string(i)));
        request->setTag(std::to_string(i));
        send(request, outcomes.back());
    }
    ASSERT_TRUE(waitForAll());
    for (int i = 0; i < 24; ++i) {
        EXPECT_EQ(outcomes[i]->calls, 1);
        EXPECT_TRUE(outcomes[i]->succeeded);
        EXPECT_EQ(outcomes[i]->tag, std::to_string(i));
    }
    EXPECT_EQ(server.requests().size(), 24u);
    EXPECT_EQ(engine::Recorder::instance().eventsOfKind("http").size(), 24u);
}

// Covers each stage a request can be in when the director is reset: completed and waiting for a
// frame, held by a worker, and still queued. The client must let go of every owner, run no
// callback, and work again afterwards.
TEST_F(HttpClientTest, AResetAbandonsEveryRequestNotCompletedYet) {
    struct Owner : engine::Ref {
        int* destroyed;
        explicit Owner(int* count) : destroyed(count) {}
        ~Owner() override { ++*destroyed; }
    };
    std::unique_ptr<LoopbackHttpServer> silent(LoopbackHttpServer::silent());
    LoopbackHttpServer answering(LoopbackHttpServer::reply(200, "ok"));
    int ownersGone = 0;
    int callbacks = 0;
    auto sendFrom = [&](const std::string& url) {
        auto* owner = new Owner(&ownersGone);
        HttpRequest* request = makeRequest(url);
        // Much longer than the test, so no silent request can end by its own time-out; only the
        // reset can end it.
        request->setTimeout(60.0f);
        HttpClient::getInstance()->send(
            request, [&](HttpResponse*) { ++callbacks; }, owner);
        // The client now holds the only reference, so ownersGone counts exactly the owners it has
        // let go.
        owner->release();
    };
    // One completion waiting for the next frame...
    sendFrom(answering.url("/done"));
    // Polls the scheduler without stepping a frame, so the finished completion stays in its queue.
    // The scheduler is taken from the director that is reset below and must not be used after
    // that.
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scheduler->pendingFunctionCount() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(scheduler->pendingFunctionCount(), 1u);
    // ...then every worker held by a server that never answers, and more queued.
    for (int i = 0; i < HttpClient::kWorkerCount + 3; ++i) sendFrom(silent->url("/" + std::to_string(i)));
    // One completion waiting for a frame plus kWorkerCount + 3 silent requests make kWorkerCount +
    // 4.
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), HttpClient::kWorkerCount + 4);

    engine::Director::reset();
    EXPECT_FALSE(engine::Director::hasInstance());
    EXPECT_EQ(HttpClient::getInstance()->getPendingCount(), 0);
    EXPECT_EQ(ownersGone, HttpClient::kWorkerCount + 4);
    // Gives the abandoned workers time to return, when a late completion could bring a director
    // back.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(engine::Director::hasInstance());  // no worker made one
    // A new director and ten frames would run any completion left over from the old one.
    fixture.runScene();
    fixture.step(10);
    EXPECT_EQ(callbacks, 0);

    // The client still works in the next director.
    auto outcome = std::make_shared<Outcome>();
    send(makeRequest(answering.url("/again")), outcome);
    ASSERT_TRUE(waitForAll());
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->succeeded);
}

}  // namespace
