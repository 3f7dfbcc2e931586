/*
 * Gives a test an engine with no state left from the test before and takes it down again
 * afterwards. The constructor resets the singletons first and then sets the seed, clock, data
 * folder and log sink, since the reset would undo settings made earlier. The destructor resets
 * again, then hands back the log sink and the real clock and removes the folder. In between, a
 * test steps frames and searches the node tree through the fixture.
 */
#include "Fixture.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "armature/ArmatureDataManager.h"
#include "assets/FileUtils.h"
#include "assets/SpriteFrameCache.h"
#include "assets/TextureCache.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "host/DesktopHost.h"
#include "scene/Animation.h"
#include "storage/UserDefault.h"

namespace engine {
namespace test {

std::string makeTempDir(const std::string& prefix) {
    // mkdtemp overwrites the six X's in place, so it gets a writable, null-terminated copy. A
    // failure gives an empty string, which removeTree ignores.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    return made ? std::string(made) : std::string();
}

void removeTree(const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

namespace {
// Every engine singleton back to its first state, so that tests share nothing.
void resetEngine() {
    // The texture cache first: it drops completions not yet delivered.
    TextureCache::reset();
    Director::reset();
    SimpleAudioEngine::end();
    AudioEngine::end();
    ArmatureDataManager::reset();
    ArmatureDataManager::getInstance()->keepHistories(true);
    AnimationCache::reset();
    SpriteFrameCache::reset();
    TextureCache::reset();
    UserDefault::reset();
    DesktopHost::instance().reset();
    FileUtils::reset();
    Recorder::instance().setCapacity(Recorder::kDefaultCapacity);
    // Cleared last, so that nothing recorded by the resets above shows up among the next test's
    // events.
    Recorder::instance().clear();
}
}  // namespace

Fixture::Fixture(Application* app) : _backend(app) {
    resetEngine();
    seedRandom(1);
    Clock::setLocal(2026, 3, 14, 12, 0, 0);
    _dataDir = makeTempDir("tarvoquest-test-");
    FileUtils::getInstance()->setWritablePath(_dataDir);
    _previousSink = setLogSink([this](LogLevel, const std::string& line) {
        std::lock_guard<std::mutex> lock(_logMutex);
        _logs.push_back(line);
    });
}

Fixture::~Fixture() {
    resetEngine();
    // The sink captures this, so it has to be replaced before the members it writes to are
    // destroyed.
    setLogSink(std::move(_previousSink));
    Clock::useRealTime();
    removeTree(_dataDir);
}

bool Fixture::stepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        step();
    }
    // The condition is tested before each step, so this last test covers the final frame. With
    // maxFrames 0 it is tested once and no frame runs.
    return condition();
}

Scene* Fixture::runScene(Scene* scene) {
    if (!scene) scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    return scene;
}

std::vector<Node*> Fixture::findAll(const std::function<bool(Node*)>& predicate, Node* root) const {
    std::vector<Node*> result;
    if (!root) root = runningScene();
    if (!root) return result;
    // A parent comes before its children, and the root itself can match. The predicate must not
    // add or remove children, as the walk is iterating over them.
    std::function<void(Node*)> walk = [&](Node* node) {
        if (predicate(node)) result.push_back(node);
        for (Node* child : node->getChildren()) walk(child);
    };
    walk(root);
    return result;
}

Node* Fixture::findByName(const std::string& name, Node* root) const {
    auto all = findAll([&](Node* n) { return n->getName() == name; }, root);
    return all.empty() ? nullptr : all.front();
}

Node* Fixture::findByTag(int tag, Node* root) const {
    auto all = findAll([&](Node* n) { return n->getTag() == tag; }, root);
    return all.empty() ? nullptr : all.front();
}

std::vector<std::string> Fixture::logs() const {
    std::lock_guard<std::mutex> lock(_logMutex);
    return _logs;
}

void Fixture::clearLogs() {
    std::lock_guard<std::mutex> lock(_logMutex);
    _logs.clear();
}

bool Fixture::logged(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(_logMutex);
    for (const auto& line : _logs)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace test
}  // namespace engine
