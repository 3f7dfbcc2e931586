// The level harness's pilot: a test fixture, not a game mode. Called before
// each frame of a battle, it plays the level as a player who cannot lose:
// the hero cannot be hurt, stands right below the lowest enemy on the screen
// so that its automatic fire hits (a balloon carrier only while it is well
// inside the screen, so that it lets its balloon go), stays within reach of each trapped
// creature's rescue ring until the ring is full, shoots captive cages open
// and then lets the captives leave, takes each gift pack that opens; in the
// tutorial it taps each hint away
// or presses the button its finger points at; in the hammer levels it taps
// the hammer button whenever it shows. It uses only the engine (no test
// framework), so the benchmarks can fly it too.
#pragma once

#include "base/Types.h"

namespace Vantor {
class KolGameScene;
}

namespace battletest {

class LevelPilot {
public:
    // One frame's steering of the running battle (nothing without one).
    void beforeFrame();

    // The busiest frame seen: the most enemies, enemy bullets, player
    // bullets and props alive at once, and the battle frame it came on.
    int busiestLoad = 0;
    long busiestFrame = 0;
    long framesFlown = 0;
};

// Where the pilot puts the hero now: below the lowest enemy worth a shot,
// or below the lowest unfinished rescue ring.
engine::Vec2 pilotTarget(Vantor::KolGameScene& battle);

// The live nodes of the battle's lists: enemies, bullets of both sides and
// props of both prop layers.
int battleLoad(const Vantor::KolGameScene& battle);

}  // namespace battletest
