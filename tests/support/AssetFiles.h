// Helpers for tests that need files on disk: a scratch asset folder next to
// the test program, small PNG images and JPEG headers, text files; and a test base
// that points the engine's asset root at the scratch folder and empties the
// texture and sprite-frame caches around each case.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Fixture.h"

namespace engine {
namespace test {

// A new empty folder under <test program's folder>/test-files/.
std::string makeScratchDir(const std::string& prefix);
// Writes text (creating folders on the way); false on failure.
bool writeTextFile(const std::string& path, const std::string& text);
// An RGBA PNG; alpha(x, y) gives each pixel's alpha (default opaque).
bool writePng(const std::string& path, int width, int height, const std::function<uint8_t(int, int)>& alpha = nullptr);
// The start of a JPEG file: enough to read its size (not its pixels).
bool writeJpegHeader(const std::string& path, int width, int height);

class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A path under the scratch asset root.
    std::string asset(const std::string& name) const { return root + name; }

    Fixture fixture;
    std::string root;  // with a trailing '/'
};

}  // namespace test
}  // namespace engine
