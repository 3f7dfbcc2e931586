// The one entry point from the platform into the game: parse the command
// line, set up the engine's folders, seed and trace, build the backend and
// hand the engine to the application.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameApplication.h"
#include "Options.h"
#include "engine.h"
#include "net/HttpClient.h"
#include "platform/InputScript.h"
#include "platform/headless/HeadlessBackend.h"
#ifdef TARVOQUEST_HAVE_SDL
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"
#endif

#include "assets/FileUtils.h"
#include "host/DesktopHost.h"

using namespace engine;

namespace {

int runHeadless(Application& app, const Options& options, const InputScript& script) {
    HeadlessBackend backend(&app);
    if (!backend.launch()) {
        std::fprintf(stderr, "tarvoquest: the application failed to launch\n");
        return 1;
    }
    double seconds = options.seconds >= 0 ? options.seconds : 10.0;
    long frames = std::lround(seconds * 60.0);
    size_t next = 0;
    for (long frame = 1; frame <= frames && !Director::getInstance()->isEnded(); ++frame) {
        while (next < script.commands.size() && script.commands[next].frame <= frame)
            backend.play(script.commands[next++]);
        backend.step();
    }
    // Frames run far faster than real time: let a request sent in the last
    // of them go out before the program ends (5 s of real time in all), and
    // run the frames that hand the finished ones their replies (a frame
    // delivers every completion that came in before it), at most a second's.
    constexpr int kMaxDeliveryFrames = 60;
    constexpr double kEndWaitSeconds = 5.0;
    HttpClient* client = HttpClient::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kEndWaitSeconds);
    bool finished = client->waitForTransfers(kEndWaitSeconds);
    for (int extra = 0;
         finished && extra < kMaxDeliveryFrames && client->getPendingCount() > 0 && !Director::getInstance()->isEnded();
         ++extra) {
        backend.step();
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        finished = client->waitForTransfers(left > 0 ? left : 0);
    }
    if (!finished) std::fprintf(stderr, "tarvoquest: an HTTP request was still running at the end\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    int parsed = parseOptions(argc, argv, options, error);
    if (parsed == 1) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (parsed != 0) {
        std::fprintf(stderr, "tarvoquest: %s\n%s", error.c_str(), usageText());
        return 2;
    }

    InputScript script;
    if (!options.inputFile.empty()) {
        std::error_code ec;
        if (std::filesystem::is_directory(options.inputFile, ec)) {
            std::fprintf(stderr, "tarvoquest: the input script %s is a folder\n", options.inputFile.c_str());
            return 2;
        }
        std::ifstream in(options.inputFile);
        if (!in) {
            std::fprintf(stderr, "tarvoquest: cannot read input script %s\n", options.inputFile.c_str());
            return 2;
        }
        std::stringstream text;
        text << in.rdbuf();
        if (!script.parse(text.str(), error)) {
            std::fprintf(stderr, "tarvoquest: %s: %s\n", options.inputFile.c_str(), error.c_str());
            return 2;
        }
    }

    if (options.hasSeed) seedRandom(options.seed);
    if (!options.assetsDir.empty()) FileUtils::getInstance()->setAssetRoot(options.assetsDir);
    if (!options.dataDir.empty()) FileUtils::getInstance()->setWritablePath(options.dataDir);
    // Without the art every image is missing: name each only when asked.
    FileUtils::setWarnEachMissingAsset(options.verbose);
    // Nothing in the program reads past events: keep none (--trace prints
    // each one as it comes).
    Recorder::instance().setCapacity(0);
    DesktopHost::instance().setKeepCalls(false);
    if (options.trace) {
        Recorder::instance().setListener([](const RecordedEvent& e) {
            std::printf("%ld %s %s\n", e.frame, e.kind.c_str(), e.details.c_str());
            std::fflush(stdout);
        });
    }

    GameApplication app;
    int status = 0;
    // --- window backend ---
#ifdef TARVOQUEST_HAVE_SDL
    if (!options.headless) {
        SdlOptions window;
        window.seconds = options.seconds;  // < 0: until the window is closed
        window.screenshot = options.screenshot;
        window.input = options.inputFile.empty() ? nullptr : &script;
        bool sound = installSdlAudio();  // silence, with a log line, when there is no audio device
        status = runSdl(app, window);
        if (sound) shutdownSdlAudio();
    } else {
        status = runHeadless(app, options, script);
    }
#else
    if (!options.headless) std::fprintf(stderr, "tarvoquest: built without the SDL window; running headless\n");
    if (!options.screenshot.empty()) std::fprintf(stderr, "tarvoquest: --screenshot needs the SDL window\n");
    status = runHeadless(app, options, script);
#endif
    // --- end window backend ---
    Director::reset();
    size_t missing = FileUtils::missingAssetCount();
    if (missing > 0 && !options.verbose)
        std::fprintf(stderr,
                     "tarvoquest: %zu asset files were missing and fell back to placeholders (--verbose names them)\n",
                     missing);
    return status;
}
