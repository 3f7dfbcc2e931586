// The headless test fixture: a fresh director, a temporary data folder, a
// seeded random source and a fixed local clock for each test, with helpers to
// step frames, touch, find nodes and read what the engine recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine.h"
#include "platform/headless/HeadlessBackend.h"

namespace engine {
namespace test {

class Fixture {
public:
    explicit Fixture(Application* app = nullptr);
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    HeadlessBackend& backend() { return _backend; }
    bool launch() { return _backend.launch(); }

    void step(int frames = 1) { _backend.stepFrames(frames); }
    void stepSeconds(double seconds) { _backend.stepSeconds(seconds); }
    // Steps until the condition holds or the frame limit is reached; true when it held.
    bool stepUntil(const std::function<bool()>& condition, int maxFrames);

    void tap(const Vec2& p, int finger = 0) { _backend.tap(p, finger); }
    void touchDown(const Vec2& p, int finger = 0) { _backend.touchDown(p, finger); }
    void touchMove(const Vec2& p, int finger = 0) { _backend.touchMove(p, finger); }
    void touchUp(const Vec2& p, int finger = 0) { _backend.touchUp(p, finger); }
    void pressBack() { _backend.pressBack(); }
    void background() { _backend.enterBackground(); }
    void foreground() { _backend.enterForeground(); }

    // A scene run at once, for tests of single screens or nodes.
    Scene* runScene(Scene* scene = nullptr);
    Scene* runningScene() const { return Director::getInstance()->getRunningScene(); }

    // Searches depth first from the root (default: the running scene).
    Node* findByName(const std::string& name, Node* root = nullptr) const;
    Node* findByTag(int tag, Node* root = nullptr) const;
    std::vector<Node*> findAll(const std::function<bool(Node*)>& predicate, Node* root = nullptr) const;
    template <class T>
    T* findByType(Node* root = nullptr) const {
        auto all = findAll([](Node* n) { return dynamic_cast<T*>(n) != nullptr; }, root);
        return all.empty() ? nullptr : static_cast<T*>(all.front());
    }
    template <class T>
    std::vector<T*> findAllByType(Node* root = nullptr) const {
        std::vector<T*> result;
        for (Node* n : findAll([](Node* x) { return dynamic_cast<T*>(x) != nullptr; }, root))
            result.push_back(static_cast<T*>(n));
        return result;
    }

    std::vector<RecordedEvent> events(const std::string& kind) const { return Recorder::instance().eventsOfKind(kind); }
    // Log lines so far (workers may log too, so this is a copy).
    std::vector<std::string> logs() const;
    bool logged(const std::string& fragment) const;
    void clearLogs();

    // The temporary data folder (removed when the fixture ends).
    const std::string& dataDir() const { return _dataDir; }

private:
    HeadlessBackend _backend;
    std::string _dataDir;
    mutable std::mutex _logMutex;
    std::vector<std::string> _logs;
    LogSink _previousSink;
};

// Removes a folder and everything in it.
void removeTree(const std::string& path);
// A new empty folder under the system's temporary folder.
std::string makeTempDir(const std::string& prefix);

}  // namespace test
}  // namespace engine
