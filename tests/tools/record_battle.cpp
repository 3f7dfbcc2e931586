// Records an --input script played by a bot as a player would, with one
// finger and nothing cheated (the hero can be hit and lose). It boots the game
// headless exactly as `tarvoquest --headless` does (same seed, data folder and
// assets) and plays a given script first. Then, in a battle, the hero is
// dragged below the enemy the level harness's pilot would aim at and out of
// the way of what is coming, each gift pack is taken with its button, the
// revive offer is answered with its revive button, and in hammer time the
// hammer button is struck.
// The recorded script is the given one followed by the bot's commands, so that
//   tarvoquest --headless --seed N --data-dir COPY --input OUT
// from a copy of the same starting folder replays the same run.
//
//   tq_record_battle --data-dir D --seed N --input PREFIX --out OUT
//                    [--assets DIR] [--level L | --until EVENT] [--seconds MAX]
//
// By default it stops once a battle (of level L, if given) is won. With
// --until it plays the first-run road: it also taps what each tutorial
// overlay spotlights (and stops, failing, when the spotlight's hole does not
// lie on the button its step names) and answers the tutorial battle's hints
// (a tap, or the button pointed at), through every battle on the way, until
// the trace event EVENT ("level start 2") comes. Each tap comes half a second after it is
// asked for. TQ_RECORD_DEBUG=1 in the environment prints the trace and, every 5 s,
// the state.
// Exits 0 when the goal was reached (and OUT written), 1 when a battle was
// lost or the goal not reached within MAX seconds (default 900), 2 on a usage
// error.
#include <algorithm>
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
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/scene/ReviveLayer.h"
#include "director/Director.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShengLiSanXingJiangLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/levelflow/ZhanQianLayer.h"
#include "menus/progression/ShengJiLayer.h"
#include "menus/rewards/LiBaoJiHeLayer.h"
#include "menus/rewards/NewHongBaoLayer.h"
#include "menus/rewards/NewJianZaoLayer.h"
#include "menus/title/HBYS_TiShiLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/UpTiaoLayer.h"
#include "platform/InputScript.h"
#include "platform/headless/HeadlessBackend.h"
#include "ui/Button.h"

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
    int level = -1;     // any level
    std::string until;  // road mode: play on until this trace event ("level start 2")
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
        else if (flag == "--until")
            o.until = value;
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

// One finger, as a player's: the battle's drag and the taps on what asks for
// one, each written to the transcript on the frame it is played.
class Player {
public:
    Player(HeadlessBackend& backend, Transcript& transcript) : _backend(backend), _transcript(transcript) {}

    void tap(long frame, const Vec2& p) {
        lift(frame);
        _backend.tap(p);
        _transcript.point(frame, "tap", p);
    }
    void lift(long frame) {
        if (!_down) return;
        _backend.touchUp(_finger);
        _transcript.point(frame, "up", _finger);
        _down = false;
    }
    // Moves the hero by up to a finger's step towards the given point.
    void drag(long frame, const Vec2& hero, const Vec2& to) {
        Vec2 want = to - hero;
        float length = want.length();
        if (length > kFingerStep) want = want * (kFingerStep / length);
        Vec2 next = rounded(_finger + want);
        if (!_down) {
            _finger = kFingerHome;
            _backend.touchDown(_finger);
            _transcript.point(frame, "down", _finger);
            _down = true;
        } else if (next.x < 5.0f || next.x > 475.0f || next.y < 150.0f || next.y > 700.0f) {
            lift(frame);  // out of room: put it down again next frame
        } else if (length > 0.5f) {
            _finger = next;
            _backend.touchMove(_finger);
            _transcript.point(frame, "move", _finger);
        }
    }

private:
    HeadlessBackend& _backend;
    Transcript& _transcript;
    Vec2 _finger = kFingerHome;
    bool _down = false;
};

// Where a button is on the screen.
Vec2 centreOf(const Node* node) {
    const Node* parent = node->getParent();
    const Rect box = node->getBoundingBox();
    Vec2 centre(box.getMidX(), box.getMidY());
    return parent ? parent->convertToWorldSpace(centre) : centre;
}

// The first live node of a kind in the running scene, depth first.
template <class T>
T* findNode(Node* node) {
    if (!node) return nullptr;
    if (T* found = dynamic_cast<T*>(node)) return found;
    for (Node* child : node->getChildren())
        if (T* found = findNode<T>(child)) return found;
    return nullptr;
}

// Whether a node and all its ancestors are shown.
bool shown(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// The node's box in world space.
Rect worldBox(const Node* node) {
    const Rect box = node->getBoundingBox();
    const Node* parent = node->getParent();
    if (!parent) return box;
    const Vec2 a = parent->convertToWorldSpace(Vec2(box.getMinX(), box.getMinY()));
    const Vec2 b = parent->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// The button each tutorial step's spotlight names, on the screen that opens
// the step; null while that screen is not up.
const Node* namedButton(int type) {
    Global* g = Global::getInstance();
    switch (type) {
        case 1:
            return g->newShengLiLayer ? g->newShengLiLayer->buildingItem : nullptr;
        case 7:
            return g->newShengLiLayer ? g->newShengLiLayer->redEnvelopeItem : nullptr;
        case 2:
        case 3:
            return g->newJianZaoLayer ? g->newJianZaoLayer->nodesOf(NewJianZaoLayer::TuDi).item : nullptr;
        case 4: {
            auto* tip = findNode<HBYS_TiShiLayer>(Director::getInstance()->getRunningScene());
            return tip ? tip->goButton : nullptr;
        }
        case 5:
            return g->xuanGuanLayer ? g->xuanGuanLayer->levelIcons[0] : nullptr;
        case 13:
            return g->xuanGuanLayer ? g->xuanGuanLayer->levelIcons[1] : nullptr;
        case 6:
        case 17:
            return g->zhanQianLayer ? g->zhanQianLayer->startButton : nullptr;
        case 14:
            return g->zhanQianLayer ? g->zhanQianLayer->levelUpButton : nullptr;
        case 8:
            return g->newHongBaoLayer ? g->newHongBaoLayer->envelopeItem : nullptr;
        case 9:
        case 10:
        case 11:
            return g->newHongBaoLayer ? g->newHongBaoLayer->claimItem : nullptr;
        case 12:
        case 16:
            return g->upTiaoLayer ? g->upTiaoLayer->backItem : nullptr;
        case 15:
            return g->shengJiLayer ? g->shengJiLayer->levelUpButton : nullptr;
        default:
            return nullptr;
    }
}

// How long a player looks at what asks for a tap before tapping it.
const long kLookFrames = 30;

// The tutorial battle's hints that wait for an answer: a tap anywhere, or
// the button the finger points at. Null point: none is waiting.
bool hintAnswer(Vantor::KolGameScene& battle, Vec2* at) {
    Vantor::KolEnemyManager* director = battle.enemyManager;
    Vantor::KolGameUiLayer* hud = battle.uiLayer;
    if (!director || !hud || !director->tutorialDimLayer) return false;
    if (!director->tutorialDimLayer->getChildByName("spr_zhiYin_tips")) return false;
    const engine::ui::Button* button = nullptr;
    switch (director->tutorialHint) {
        case 11:
        case 15:
            *at = Vec2(240.0f, 600.0f);
            return true;
        case 12:
            button = hud->shieldButton;
            break;
        case 13:
            button = hud->ultimateButton;
            break;
        case 14:
            button = hud->magnetButton;
            break;
        default:
            return false;
    }
    if (!button) return false;
    *at = centreOf(button);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: tq_record_battle --data-dir D --seed N --input PREFIX --out OUT [--assets DIR] "
                     "[--level L | --until EVENT] [--seconds MAX]\n");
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
    std::string ending;    // the last battle's end
    bool reached = false;  // the --until event came
    const bool debug = std::getenv("TQ_RECORD_DEBUG") != nullptr;
    Recorder::instance().setListener([&](const RecordedEvent& e) {
        if (debug) std::fprintf(stderr, "%ld %s %s\n", e.frame, e.kind.c_str(), e.details.c_str());
        if (e.kind == "level" && e.details.compare(0, 4, "end ") == 0) ending = e.details;
        if (!options.until.empty() && e.kind + " " + e.details == options.until) reached = true;
    });

    GameApplication app;
    HeadlessBackend backend(&app);
    if (!backend.launch()) return 1;

    Transcript transcript(script.seconds);
    Player player(backend, transcript);
    Dodger dodger;
    const bool road = !options.until.empty();
    const long lastFrame = std::lround(options.seconds * 60.0);
    const long prefixEnd = 1 + std::lround(script.seconds * 60.0);
    size_t next = 0;
    long doneAt = -1;      // the frame the goal was met
    long askedSince = -1;  // the frame something began to ask for a tap
    for (long frame = 1; frame <= lastFrame && !Director::getInstance()->isEnded(); ++frame) {
        while (next < script.commands.size() && script.commands[next].frame <= frame)
            backend.play(script.commands[next++]);
        if (frame >= prefixEnd && doneAt < 0) {
            Vantor::KolGameScene* battle = Vantor::KolGameScene::getInstance();
            LiBaoJiHeLayer* pack = Global::getInstance()->liBaoJiHeLayer;
            JiaoXueLayer* overlay = road ? Global::getInstance()->jiaoXueLayer : nullptr;
            Vec2 ask;
            bool asked = false;
            JiaoXueLayer* spotlight = nullptr;
            if (overlay && overlay->tapReady) {
                ask = Vec2(overlay->targetRect.getMidX(), overlay->targetRect.getMidY());
                asked = true;
                spotlight = overlay;
            } else if (battle && battle->enemyManager && battle->enemyManager->hammer.hammerTimeActive &&
                       battle->enemyManager->hammer.hammerButton &&
                       battle->enemyManager->hammer.hammerButton->isVisible() &&
                       battle->enemyManager->hammer.hammerButton->getParent()) {
                ask = centreOf(battle->enemyManager->hammer.hammerButton);  // hammer time: strike
                asked = true;
            } else if (Vantor::ReviveLayer* revive =
                           battle ? findNode<Vantor::ReviveLayer>(Director::getInstance()->getRunningScene())
                                  : nullptr) {
                // The hero has died: take the revive (every revive is granted).
                if (revive->answerEnabled && revive->reviveButton && revive->reviveButton->isVisible()) {
                    ask = centreOf(revive->reviveButton);
                    asked = true;
                }
            } else if (battle && pack && pack->takeItem) {
                ask = kTakeButton;  // a gift pack holds the battle until it is taken
                asked = true;
            } else if (road && battle && hintAnswer(*battle, &ask)) {
                asked = true;
            } else if (auto* reward =
                           road ? findNode<NewShengLiSanXingJiangLiLayer>(Director::getInstance()->getRunningScene())
                                : nullptr) {
                // The first three-star win's reward waits for its collect button.
                if (reward->inputEnabled && reward->collectItem) {
                    ask = centreOf(reward->collectItem);
                    asked = true;
                }
            }
            if (asked) {
                player.lift(frame);
                if (askedSince < 0) askedSince = frame;
                if (frame - askedSince >= kLookFrames) {
                    // The hole must lie on the button it spotlights, not
                    // merely where the bot taps.
                    if (spotlight) {
                        const Node* button = namedButton(JiaoXueLayer_type);
                        if (!button || !shown(button) || !worldBox(button).containsPoint(ask)) {
                            std::fprintf(stderr,
                                         "tq_record_battle: the spotlight of tutorial step %d at (%.0f, %.0f) is not "
                                         "on the button it names\n",
                                         JiaoXueLayer_type, ask.x, ask.y);
                            return 1;
                        }
                    }
                    player.tap(frame, ask);
                    askedSince = -1;
                }
            } else {
                askedSince = -1;
                const bool steering = battle && battle->playerLayer && battle->playerLayer->heroArmature &&
                                      battle->enemyManager && isPlayerMove &&
                                      !battle->enemyManager->bonus.awardFinished &&
                                      (road || options.level < 0 || currentLevelID == options.level);
                if (steering) {
                    const Vec2 hero = battle->playerLayer->heroArmature->getPosition();
                    player.drag(frame, hero, dodger.choose(*battle, hero));
                } else {
                    player.lift(frame);
                }
            }
        }
        backend.step();
        if (debug && frame % 300 == 0)
            std::fprintf(stderr, "frame %ld battle %d move %d hp %.1f ending '%s'\n", frame,
                         Vantor::KolGameScene::getInstance() != nullptr, isPlayerMove ? 1 : 0, playerHp,
                         ending.c_str());
        if (doneAt < 0 && !ending.empty()) {
            if (ending.compare(0, 7, "end won") != 0) {
                std::fprintf(stderr, "tq_record_battle: a battle ended '%s' on frame %ld\n", ending.c_str(), frame);
                return 1;
            }
            if (!road) doneAt = frame;
            ending.clear();
        }
        if (doneAt < 0 && reached) doneAt = frame;
        if (doneAt == frame) player.lift(frame + 1);
        // A little past the goal, so that what it leads to is up.
        if (doneAt >= 0 && frame >= doneAt + 300) {
            transcript.finish(frame + 1);
            std::ofstream out(options.out);
            out << prefixText.str();
            if (!prefixText.str().empty() && prefixText.str().back() != '\n') out << '\n';
            out << "# --- recorded by tq_record_battle (seed " << options.seed
                << "): " << (road ? "the road to '" + options.until + "'" : std::string("the battle, won"))
                << ", reached on frame " << doneAt << "\n";
            for (const std::string& line : transcript.lines()) out << line << '\n';
            if (!out) {
                std::fprintf(stderr, "tq_record_battle: cannot write %s\n", options.out.c_str());
                return 2;
            }
            std::printf("won on frame %ld; script written to %s\n", doneAt, options.out.c_str());
            Director::reset();
            return 0;
        }
    }
    if (Director::getInstance()->isEnded())
        std::fprintf(stderr, "tq_record_battle: the game quit on frame %ld\n", backend.frame());
    else
        std::fprintf(stderr, "tq_record_battle: the goal was not reached within %.0f s\n", options.seconds);
    return 1;
}
