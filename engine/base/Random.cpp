/*
 * Keeps two separate generators, one behind the ranged draws and one behind rand(). seedRandom()
 * restarts both, while srand() restarts only the second and leaves the ranged sequence where it
 * was. Fixed starting seeds make an unseeded run repeatable.
 */
#include "base/Random.h"

#include <random>
#include <utility>

namespace engine {
namespace {

std::mt19937& generator() {
    static std::mt19937 g(5489u);
    return g;
}
std::minstd_rand& cGenerator() {
    static std::minstd_rand g(1u);
    return g;
}

}  // namespace

void seedRandom(uint32_t seed) {
    generator().seed(seed);
    // Seeds 0 and 1 therefore give the same rand() sequence.
    cGenerator().seed(seed == 0 ? 1u : seed);
}

int random(int min, int max) {
    if (min > max) std::swap(min, max);
    std::uniform_int_distribution<int> dist(min, max);
    return dist(generator());
}

float random(float min, float max) {
    if (min > max) std::swap(min, max);
    if (min == max) return min;
    std::uniform_real_distribution<float> dist(min, max);
    return dist(generator());
}

float random01() {
    return random(0.0f, 1.0f);
}

int rand() {
    return static_cast<int>(cGenerator()() & ENGINE_RAND_MAX);
}

void srand(uint32_t seed) {
    cGenerator().seed(seed == 0 ? 1u : seed);
}

}  // namespace engine
