// Particle systems: finite ones remove themselves when asked, missing files
// give a placeholder burst of fixed length.
#include <gtest/gtest.h>

#include "AssetFiles.h"
#include "assets/FileUtils.h"
#include "assets/Texture2D.h"
#include "scene/ParticleSystem.h"
#include "scene/RecordingRenderer.h"

namespace engine {
namespace {

// Checks the life of a particle system: emitting, drawing, finishing, and leaving its parent if
// asked to. This text describes a short burst that tests write to a file and load, one of them
// with an endless duration put in. Frames are stepped by hand, and tests look at the active flag,
// the particle count and the parent at chosen times. Missing or damaged files must give a working
// placeholder instead of null, and its lifetime and log lines are checked as well.
const char* kBurst = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><real>10</real>
  <key>duration</key><real>0.2</real>
  <key>particleLifespan</key><real>0.3</real>
  <key>particleLifespanVariance</key><real>0</real>
  <key>emitterType</key><real>0</real>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>30</real>
  <key>speed</key><real>100</real>
  <key>speedVariance</key><real>0</real>
  <key>gravityx</key><real>0</real>
  <key>gravityy</key><real>-200</real>
  <key>startParticleSize</key><real>8</real>
  <key>finishParticleSize</key><real>2</real>
  <key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>
  <key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>
  <key>finishColorAlpha</key><real>0</real>
  <key>blendFuncSource</key><integer>770</integer>
  <key>blendFuncDestination</key><integer>1</integer>
  <key>textureFileName</key><string>spark.png</string>
</dict></plist>)";

class ParticleSystemTest : public test::ResourceTest {
protected:
    Scene* scene = nullptr;
    void SetUp() override {
        ResourceTest::SetUp();
        scene = fixture.runScene();
    }
};

TEST_F(ParticleSystemTest, MissingFileGivesAPlaceholderThatRemovesItself) {
    ParticleSystemQuad* p = ParticleSystemQuad::create("baoshi_hit.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isPlaceholder());
    EXPECT_TRUE(fixture.logged("baoshi_hit.plist"));
    p->setAutoRemoveOnFinish(true);
    p->setPosition(Vec2(100, 200));
    scene->addChild(p);
    // A few frames have to pass before there are particles to count and draw.
    fixture.step(6);
    EXPECT_GT(p->getParticleCount(), 0);
    RecordingRenderer r;
    p->visit(&r, AffineTransform::IDENTITY);
    EXPECT_FALSE(r.commandsOf(DrawCommand::Kind::ColorRect).empty());  // drawn as little squares
    // The six frames already run are taken off, so this stops at about 90% of the lifetime,
    // counted at 60 frames a second.
    fixture.step(static_cast<int>(ParticleSystem::PLACEHOLDER_LIFETIME * 60 * 0.9f) - 6);
    EXPECT_EQ(p->getParent(), scene);  // not before its time
    // Each cast may round down by almost a frame, so two extra frames make sure the total passes
    // the full lifetime.
    fixture.step(static_cast<int>(ParticleSystem::PLACEHOLDER_LIFETIME * 60 * 0.1f) + 2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// A missing file is looked for at every use; it is counted with the other
// missing assets and named once (only when each is named).
TEST_F(ParticleSystemTest, AMissingFileIsCountedAndNamedOnce) {
    // Counts the log lines that contain the name, where a plain "was it logged" check could not
    // tell one line from three.
    auto lines = [&](const std::string& name) {
        int n = 0;
        for (const std::string& line : fixture.logs()) n += line.find(name) != std::string::npos;
        return n;
    };
    // The counter is shared by the whole program and may not be zero here, so the test compares
    // against this starting value.
    const size_t before = FileUtils::missingAssetCount();
    for (int use = 0; use < 3; ++use) {
        ParticleSystemQuad* p = ParticleSystemQuad::create("named_once_hit.plist");
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->isPlaceholder());
    }
    EXPECT_EQ(lines("named_once_hit.plist"), 1);
    EXPECT_EQ(FileUtils::missingAssetCount(), before + 1);

    // With naming off, a missing file is still counted but leaves no line. Three uses of one new
    // name raise the count by one, to before + 2.
    FileUtils::setWarnEachMissingAsset(false);
    for (int use = 0; use < 3; ++use) EXPECT_TRUE(ParticleSystemQuad::create("counted_hit.plist")->isPlaceholder());
    // The setting is static and would carry over into later tests, so it is put back.
    FileUtils::setWarnEachMissingAsset(true);
    EXPECT_EQ(lines("counted_hit.plist"), 0);
    EXPECT_EQ(FileUtils::missingAssetCount(), before + 2);
}

TEST_F(ParticleSystemTest, WithoutAutoRemoveAFinishedSystemStays) {
    ParticleSystemQuad* p = ParticleSystemQuad::create("gone.plist");
    scene->addChild(p);
    fixture.stepSeconds(2.0);
    EXPECT_EQ(p->getParent(), scene);
    // Being finished means no longer active and with no particles left. Leaving the parent is a
    // separate step that happens only on request.
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, FileSystemEmitsForItsDurationAndRemovesItself) {
    // The particle file names its texture as plain spark.png, while both files are in fx/. The
    // texture is found only if the name is tried relative to the particle file's folder.
    test::writeTextFile(asset("fx/burst.plist"), kBurst);
    ASSERT_TRUE(test::writePng(asset("fx/spark.png"), 8, 8));
    ParticleSystemQuad* p = ParticleSystemQuad::create("fx/burst.plist");
    EXPECT_FALSE(p->isPlaceholder());
    EXPECT_EQ(p->getTotalParticles(), 10);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.2f);
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::ADDITIVE);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_FALSE(p->getTexture()->isPlaceholder());  // found beside the particle file
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    // Nine frames are 0.15 s, still inside the 0.2 s of emission.
    fixture.step(9);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0);
    RecordingRenderer r;
    p->visit(&r, AffineTransform::IDENTITY);
    // Each living particle is drawn with one texture command, so the two counts agree.
    EXPECT_EQ(r.commandsOf(DrawCommand::Kind::Texture).size(), static_cast<size_t>(p->getParticleCount()));
    fixture.step(12);  // 0.35 s
    EXPECT_FALSE(p->isActive());
    // Emission stopped at 0.2 s, but particles sent near the end live until about 0.5 s. The
    // system must stay until they are gone, so inactive alone is not enough to remove it.
    EXPECT_EQ(p->getParent(), scene);
    fixture.step(12);  // 0.55 s: the last particle (sent by 0.2 s) lived 0.3 s
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, EndlessSystemNeverRemovesItself) {
    std::string endless(kBurst);
    // The 16 is the length of the text being replaced, and its first match is the duration. The
    // new value is one character shorter, which replace allows. If kBurst's duration changes, find
    // fails and replace throws.
    endless.replace(endless.find("<real>0.2</real>"), 16, "<real>-1</real>");
    test::writeTextFile(asset("endless.plist"), endless);
    ParticleSystemQuad* p = ParticleSystemQuad::create("endless.plist");
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    fixture.stepSeconds(3.0);
    EXPECT_EQ(p->getParent(), scene);
    EXPECT_TRUE(p->isActive());
    // Stopping ends the emission only. The remaining particles live at most 0.3 s more, so 0.5 s
    // is enough for the system to empty and remove itself.
    p->stopSystem();
    fixture.stepSeconds(0.5);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, DamagedFileGivesThePlaceholder) {
    // The text breaks off with its elements still open, so the file exists but cannot be read as a
    // whole. It takes the same fallback as a missing file, with a different log message.
    test::writeTextFile(asset("bad.plist"), "<plist><dict><key>maxParticles</key>");
    ParticleSystemQuad* p = ParticleSystemQuad::create("bad.plist");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isPlaceholder());
    EXPECT_TRUE(fixture.logged("damaged"));
}

}  // namespace
}  // namespace engine
