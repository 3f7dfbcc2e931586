// Records an --input script that wins a battle by input alone. It boots the
// game headless exactly as `tarvoquest --headless` does (same seed, data
// folder and assets), plays a given script up to a battle, and then plays the
// battle as a player would with one finger: the hero is dragged below the
// enemy the level harness's pilot would aim at, each gift pack is taken with
// its button. Nothing is cheated: the hero can be hit and lose. The recorded
// script is the given one followed by the battle's commands, so that
//   tarvoquest --headless --seed N --data-dir COPY --input OUT
// from a copy of the same starting folder replays the same won battle.
//
//   tq_record_battle --data-dir D --seed N --input PREFIX --out OUT
//                    [--assets DIR] [--level L] [--seconds MAX]
//
// TQ_RECORD_DEBUG=1 in the environment prints the battle's state every 5 s.
// Exits 0 when the battle was won (and OUT written), 1 when it was lost or
// did not end within MAX seconds (default 900), 2 on a usage error.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameApplication.h"
#include "LevelPilot.h"
#include "PX_uiLayer/CommonFile.h"
#include "armature/Armature.h"
#include "assets/FileUtils.h"
#include "base/Random.h"
#include "base/Recorder.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/enemies/KolEnemyBulletBase.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "director/Director.h"
#include "menus/rewards/LiBaoJiHeLayer.h"
#include "platform/InputScript.h"
#include "platform/headless/HeadlessBackend.h"

using namespace engine;

namespace {

// The gift pack's take button (design space).
const Vec2 kTakeButton(240.0f, 89.0f);
// Where the finger goes down: clear of the HUD's buttons.
const Vec2 kFingerHome(240.0f, 420.0f);
// The farthest a finger moves in one frame.
const float kFingerStep = 24.0f;

struct Options {
    std::string dataDir, assets, input, out;
    uint32_t seed = 1;
    int level = -1;  // any level
    double seconds = 900.0;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--data-dir")
            o.dataDir = value;
        else if (flag == "--assets")
            o.assets = value;
        else if (flag == "--input")
            o.input = value;
        else if (flag == "--out")
            o.out = value;
        else if (flag == "--seed")
            o.seed = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        else if (flag == "--level")
            o.level = std::atoi(value.c_str());
        else if (flag == "--seconds")
            o.seconds = std::atof(value.c_str());
        else
            return false;
    }
    return argc % 2 == 1 && !o.dataDir.empty() && !o.input.empty() && !o.out.empty();
}

// The commands recorded after the given script, as script lines with the
// waits that put each on its frame.
class Transcript {
public:
    explicit Transcript(double startSeconds) : _seconds(startSeconds) {}

    void add(long frame, const std::string& command) {
        double at = static_cast<double>(frame - 1) / 60.0;
        if (at > _seconds + 1e-9) {
            char wait[64];
            std::snprintf(wait, sizeof wait, "wait %.6f", at - _seconds);
            _lines.push_back(wait);
            // The parser adds the printed value, not the exact one.
            _seconds += std::strtod(wait + 5, nullptr);
        }
        _lines.push_back(command);
    }
    void point(long frame, const char* verb, const Vec2& p) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %.1f %.1f", verb, p.x, p.y);
        add(frame, line);
    }
    void finish(long frame) {
        double at = static_cast<double>(frame - 1) / 60.0;
        char wait[64];
        std::snprintf(wait, sizeof wait, "wait %.6f", std::max(0.0, at - _seconds));
        _lines.push_back(wait);
    }
    const std::vector<std::string>& lines() const { return _lines; }

private:
    double _seconds;
    std::vector<std::string> _lines;
};

// Where the hero goes next: near the pilot's aim, away from the paths of
// enemy bullets and enemies over the next half second (each one's motion
// taken from its last frame).
class Dodger {
public:
    Vec2 choose(Vantor::KolGameScene& battle, const Vec2& hero) {
        std::map<const void*, Vec2> seen;
        std::vector<std::pair<Vec2, Vec2>> threats;  // position, motion a frame
        auto note = [&](const void* key, const Vec2& p) {
            auto last = _last.find(key);
            Vec2 motion = last != _last.end() ? p - last->second : Vec2::ZERO;
            if (motion.length() > 40.0f) motion = Vec2::ZERO;  // a jump, not a motion
            seen[key] = p;
            threats.emplace_back(p, motion);
        };
        if (battle.enemyBulletManager)
            for (Vantor::KolEnemyBulletBase* b : battle.enemyBulletManager->bullets)
                if (b->isAlive) note(b, b->cachedPosition);
        for (Vantor::KolEnemyBase* e : battle.enemyManager->enemies)
            if (e->isAlive && e->hp > 0.0f) note(e, e->cachedPosition);
        _last.swap(seen);

        const Vec2 aim = battletest::pilotTarget(battle);
        Vec2 best = hero;
        float bestCost = 1e30f;
        for (float y : {aim.y, aim.y + 70.0f, aim.y + 140.0f}) {
            for (float x = 20.0f; x <= 460.0f; x += 20.0f) {
                const Vec2 c(x, y);
                const float reach = (c - hero).length() / kFingerStep;  // frames to get there
                float danger = 0.0f;
                for (const auto& t : threats) {
                    for (int k = 0; k <= 30; k += 2) {
                        Vec2 p = t.first + t.second * static_cast<float>(k);
                        // Near the path from here to there, or at the spot once there.
                        Vec2 at = k < reach ? hero + (c - hero) * (static_cast<float>(k) / reach) : c;
                        if ((p - at).length() < 48.0f) danger += 1.0f / (1.0f + 0.2f * k);
                    }
                }
                float cost = danger * 1000.0f + std::fabs(x - aim.x) * 1.0f + std::fabs(y - aim.y) * 2.0f +
                             (c - hero).length() * 0.1f;
                if (cost < bestCost) {
                    bestCost = cost;
                    best = c;
                }
            }
        }
        return best;
    }

private:
    std::map<const void*, Vec2> _last;
};

// A point the finger can hold: the script's points are rounded to 0.1.
Vec2 rounded(const Vec2& p) {
    return Vec2(std::round(p.x * 10.0f) / 10.0f, std::round(p.y * 10.0f) / 10.0f);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: tq_record_battle --data-dir D --seed N --input PREFIX --out OUT [--assets DIR] "
                     "[--level L] [--seconds MAX]\n");
        return 2;
    }
    std::ifstream in(options.input);
    std::stringstream prefixText;
    prefixText << in.rdbuf();
    InputScript script;
    std::string error;
    if (!in || !script.parse(prefixText.str(), error)) {
        std::fprintf(stderr, "tq_record_battle: %s: %s\n", options.input.c_str(), in ? error.c_str() : "unreadable");
        return 2;
    }

    // The program's own start-up, in its order.
    seedRandom(options.seed);
    if (!options.assets.empty()) FileUtils::getInstance()->setAssetRoot(options.assets);
    FileUtils::getInstance()->setWritablePath(options.dataDir);
    FileUtils::setWarnEachMissingAsset(false);
    Recorder::instance().setCapacity(0);
    std::string ending;
    Recorder::instance().setListener([&ending](const RecordedEvent& e) {
        if (e.kind == "level" && e.details.compare(0, 4, "end ") == 0) ending = e.details;
    });

    GameApplication app;
    HeadlessBackend backend(&app);
    if (!backend.launch()) return 1;

    Transcript transcript(script.seconds);
    const long lastFrame = std::lround(options.seconds * 60.0);
    const long prefixEnd = 1 + std::lround(script.seconds * 60.0);
    size_t next = 0;
    bool fingerDown = false;
    Vec2 finger = kFingerHome;
    long wonAt = -1;
    Dodger dodger;
    for (long frame = 1; frame <= lastFrame && !Director::getInstance()->isEnded(); ++frame) {
        while (next < script.commands.size() && script.commands[next].frame <= frame) {
            const InputCommand& c = script.commands[next++];
            switch (c.kind) {
                case InputCommand::Kind::Tap:
                    backend.tap(c.point);
                    break;
                case InputCommand::Kind::Down:
                    backend.touchDown(c.point);
                    break;
                case InputCommand::Kind::Move:
                    backend.touchMove(c.point);
                    break;
                case InputCommand::Kind::Up:
                    backend.touchUp(c.point);
                    break;
                case InputCommand::Kind::Back:
                    backend.pressBack();
                    break;
                case InputCommand::Kind::Background:
                    backend.enterBackground();
                    break;
                case InputCommand::Kind::Foreground:
                    backend.enterForeground();
                    break;
                case InputCommand::Kind::Text:
                    typeScriptText(c);
                    break;
            }
        }
        Vantor::KolGameScene* battle = Vantor::KolGameScene::getInstance();
        const bool steering = frame >= prefixEnd && wonAt < 0 && battle && battle->playerLayer &&
                              battle->playerLayer->heroArmature && battle->enemyManager &&
                              (options.level < 0 || currentLevelID == options.level);
        if (steering) {
            LiBaoJiHeLayer* pack = Global::getInstance()->liBaoJiHeLayer;
            if (pack && pack->takeItem) {
                // A gift pack holds the battle until it is taken.
                if (fingerDown) {
                    backend.touchUp(finger);
                    transcript.point(frame, "up", finger);
                    fingerDown = false;
                }
                backend.tap(kTakeButton);
                transcript.point(frame, "tap", kTakeButton);
            } else if (isPlayerMove) {
                const Vec2 hero = battle->playerLayer->heroArmature->getPosition();
                Vec2 want = dodger.choose(*battle, hero) - hero;
                float length = want.length();
                if (length > kFingerStep) want = want * (kFingerStep / length);
                Vec2 to = rounded(finger + want);
                if (!fingerDown) {
                    finger = kFingerHome;
                    backend.touchDown(finger);
                    transcript.point(frame, "down", finger);
                    fingerDown = true;
                } else if (to.x < 5.0f || to.x > 475.0f || to.y < 150.0f || to.y > 700.0f) {
                    // Out of room: lift the finger and put it down again.
                    backend.touchUp(finger);
                    transcript.point(frame, "up", finger);
                    fingerDown = false;
                } else if (length > 0.5f) {
                    finger = to;
                    backend.touchMove(finger);
                    transcript.point(frame, "move", finger);
                }
            }
        }
        backend.step();
        if (std::getenv("TQ_RECORD_DEBUG") && frame % 300 == 0)
            std::fprintf(stderr, "frame %ld battle %d move %d steering %d hp %.1f\n", frame, battle != nullptr,
                         isPlayerMove ? 1 : 0, steering ? 1 : 0, playerHp);
        if (wonAt < 0 && !ending.empty()) {
            if (ending.compare(0, 7, "end won") != 0) {
                std::fprintf(stderr, "tq_record_battle: the battle ended '%s' on frame %ld\n", ending.c_str(), frame);
                return 1;
            }
            wonAt = frame;
            if (fingerDown) {
                backend.touchUp(finger);
                transcript.point(frame + 1, "up", finger);
                fingerDown = false;
            }
        }
        // A little past the victory, so that its screen is up.
        if (wonAt >= 0 && frame >= wonAt + 300) {
            transcript.finish(frame + 1);
            std::ofstream out(options.out);
            out << prefixText.str();
            if (!prefixText.str().empty() && prefixText.str().back() != '\n') out << '\n';
            out << "# --- recorded by tq_record_battle (seed " << options.seed << "): the battle, won (" << ending
                << ") on frame " << wonAt << "\n";
            for (const std::string& line : transcript.lines()) out << line << '\n';
            if (!out) {
                std::fprintf(stderr, "tq_record_battle: cannot write %s\n", options.out.c_str());
                return 2;
            }
            std::printf("won on frame %ld; script written to %s\n", wonAt, options.out.c_str());
            Director::reset();
            return 0;
        }
    }
    if (Director::getInstance()->isEnded())
        std::fprintf(stderr, "tq_record_battle: the game quit on frame %ld\n", backend.frame());
    else
        std::fprintf(stderr, "tq_record_battle: the battle did not end within %.0f s\n", options.seconds);
    return 1;
}
