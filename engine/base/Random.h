// Seedable random numbers. Every random draw of the game goes through here so
// that tests and the --seed flag can replay a run.
#pragma once

#include <cstdint>

namespace engine {

constexpr int ENGINE_RAND_MAX = 0x7fffffff;

// Seeds both the ranged generator and rand().
void seedRandom(uint32_t seed);
// Inclusive integer range; min > max is read as swapped.
int random(int min, int max);
// Float in [min, max).
float random(float min, float max);
// 0 .. 1.
float random01();
// A C-style rand(): 0 .. ENGINE_RAND_MAX.
int rand();
void srand(uint32_t seed);

}  // namespace engine
