// The data manager: asynchronous reports (once each, on the engine thread,
// also for missing files and repeated exports), exports read from files,
// damaged files, removal while armatures play, and the load and removal
// histories. (That every armature of the game's lists resolves is checked
// with the game's loading tests.)
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Fixture.h"
#include "actions/ActionInterval.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "assets/FileUtils.h"

using namespace engine;

namespace {

// A report target that notes, outside itself, when it is called and freed.
struct TargetLog {
    int reports = 0;
    // Written by the target's destructor, so the test can still read it when the target is gone.
    // The log must therefore outlive the target.
    bool destroyed = false;
    // Stays false if no report comes, so the check on it fails both for a missing report and for
    // one that came after the destructor had run.
    bool aliveAtReport = false;
};

// Derives from Ref so that a request can hold a reference to it. The log is borrowed: the
// destructor writes through the pointer, so the log has to be declared before, and live longer
// than, whatever may release the target last.
class Target : public Ref {
public:
    explicit Target(TargetLog* log) : _log(log) {}
    ~Target() override { _log->destroyed = true; }
    void onLoaded(float) {
        ++_log->reports;
        _log->aliveAtReport = !_log->destroyed;
    }

private:
    TargetLog* _log;
};

class ArmatureDataManagerTest : public ::testing::Test {
protected:
    // The manager is shared by the whole process, so it is reset first; exports left from an
    // earlier test would otherwise count as loaded here. The temporary directory goes on the
    // search path, which lets tests name an export just "testbot.ExportJson" after write() has
    // made it.
    void SetUp() override {
        ArmatureDataManager::reset();
        scene = fixture.runScene();
        dir = engine::test::makeTempDir("tarvoquest-armature-");
        FileUtils::getInstance()->addSearchPath(dir);
    }
    // Runs while the fixture member is still alive, since gtest destroys the test object after
    // TearDown. The manager is reset before its files are deleted.
    void TearDown() override {
        ArmatureDataManager::reset();
        engine::test::removeTree(dir);
    }
    // Binary mode keeps the bytes as given, which matters for the damaged texts that hold "\r\n"
    // and control characters. The stream closes on return, so the file is complete before the
    // manager reads it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out << text;
    }

    engine::test::Fixture fixture;
    Scene* scene = nullptr;
    std::string dir;
};

// The smallest export that exercises loading, size, playing and events: one bone, and one movement
// of 30 frames that does not loop and has an event at frame 10. The display "body.png" takes its
// size from the texture "body", which gives the armature 64 by 48.
const char* const kSmallExport = R"({
  "armature_data": [ { "name": "testbot",
      "bone_data": [ { "name": "body", "parent": "", "display_data": [ { "name": "body.png" } ] } ] } ],
  "animation_data": [ { "name": "testbot",
      "mov_data": [ { "name": "walk", "dr": 30, "lp": false,
                      "mov_bone_data": [ { "name": "body", "frame_data": [ { "fi": 10, "evt": "stepNow" } ] } ] } ] } ],
  "texture_data": [ { "name": "body", "width": 64, "height": 48 } ]
})";

TEST_F(ArmatureDataManagerTest, MissingExportReportsOnceOnTheEngineThreadNextFrame) {
    int reports = 0;
    std::thread::id reportThread;
    auto* manager = ArmatureDataManager::getInstance();
    // The lambda writes to locals of the test, so the report has to come within the steps below. A
    // lone request makes up the whole batch, hence a progress of 1.0 even though the file does not
    // exist.
    manager->addArmatureFileInfoAsync("Vek_Qom/nowhere/nothing.ExportJson", [&](float progress) {
        ++reports;
        reportThread = std::this_thread::get_id();
        EXPECT_FLOAT_EQ(progress, 1.0f);
    });
    // Nothing may be reported from inside the call itself: a caller can rely on having finished
    // its own setup before the callback runs.
    EXPECT_EQ(reports, 0);
    fixture.step(1);
    EXPECT_EQ(reports, 1);
    // A default-made thread id equals that of no running thread, so this also fails if the
    // callback did not run.
    EXPECT_EQ(reportThread, std::this_thread::get_id());
    // Ten more frames would show a request that stayed in the queue and reported again.
    fixture.step(10);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(fixture.logged("nowhere/nothing.ExportJson"));
    // Its armatures still come from the table (or stand in empty).
    EXPECT_TRUE(manager->isExportLoaded("Vek_Qom/nowhere/nothing.ExportJson"));
}

TEST_F(ArmatureDataManagerTest, EveryRequestForTheSameExportReports) {
    auto* manager = ArmatureDataManager::getInstance();
    write("testbot.ExportJson", kSmallExport);
    std::vector<float> progress;
    // Five sheets share one export, as when a large export has several images. They are separate
    // requests, and a caller that counts reports needs five of them, although the file is read for
    // the first one alone.
    for (int sheet = 0; sheet < 5; ++sheet)
        manager->addArmatureFileInfoAsync("testbot" + std::to_string(sheet) + ".png",
                                          "testbot" + std::to_string(sheet) + ".plist", "testbot.ExportJson",
                                          [&](float p) { progress.push_back(p); });
    // The same missing file twice: a failed read has to be remembered like a good one, so that the
    // second request reports without trying the file again.
    manager->addArmatureFileInfoAsync("missing.ExportJson", [&](float p) { progress.push_back(p); });
    manager->addArmatureFileInfoAsync("missing.ExportJson", [&](float p) { progress.push_back(p); });
    // Five sheet requests and two for the missing file, none of them reported yet.
    EXPECT_EQ(manager->getPendingAsyncCount(), 7);
    fixture.step(3);
    ASSERT_EQ(progress.size(), 7u);
    // The last report carries the full progress, which lets a loading screen take 1.0 as its end.
    // The values before it are left open.
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(manager->getPendingAsyncCount(), 0);
    // Each export is read once.
    EXPECT_EQ(manager->getLoadHistory(), (std::vector<std::string>{"testbot.ExportJson", "missing.ExportJson"}));
    // Keyed by the export's file name, while the armature's name comes from inside the file.
    EXPECT_EQ(manager->armaturesOfExport("testbot.ExportJson"), (std::vector<std::string>{"testbot"}));
}

TEST_F(ArmatureDataManagerTest, TargetIsKeptAliveUntilItsReport) {
    TargetLog log;
    Target* target = new Target(&log);
    // The request must take its own reference here, because the test gives up the one it got from
    // new in the next step.
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync("a0.png", "a0.plist", "nowhere.ExportJson", target,
                                                                 schedule_selector(Target::onLoaded));
    target->release();  // only the request holds it now
    EXPECT_FALSE(log.destroyed);
    fixture.step(1);
    EXPECT_EQ(log.reports, 1);
    EXPECT_TRUE(log.aliveAtReport);
    // The manager has to drop its reference in the same step as the report; one that it kept would
    // leave the target undestroyed.
    EXPECT_TRUE(log.destroyed);
}

TEST_F(ArmatureDataManagerTest, ResetDropsQueuedReports) {
    int reports = 0;
    ArmatureDataManager::getInstance()->addArmatureFileInfoAsync("x.ExportJson", [&](float) { ++reports; });
    // The queued lambda refers to a local of this test. If it outlived the reset, a later frame
    // could call it after that local is gone.
    ArmatureDataManager::reset();
    fixture.step(2);
    EXPECT_EQ(reports, 0);
}

TEST_F(ArmatureDataManagerTest, ExportFileGivesItsArmaturesAndRemovalLeavesLivingOnesPlaying) {
    auto* manager = ArmatureDataManager::getInstance();
    write("testbot.ExportJson", kSmallExport);
    manager->addArmatureFileInfo("testbot.ExportJson");
    ASSERT_NE(manager->getArmatureData("testbot"), nullptr);

    Armature* armature = Armature::create("testbot");
    EXPECT_FALSE(armature->isEmptyPlaceholder());
    // Taken from the export's texture entry for "body", which shows that the file was used and not
    // a default size.
    EXPECT_EQ(armature->getContentSize(), Size(64, 48));
    scene->addChild(armature);
    int completes = 0;
    std::vector<std::string> events;
    armature->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType type, const std::string& n) {
        if (type == MovementEventType::COMPLETE) {
            ++completes;
            EXPECT_EQ(n, "walk");
        }
    });
    armature->getAnimation()->setFrameEventCallFunc(
        [&](Bone* bone, const std::string& e, int, int) { events.push_back(bone->getName() + ":" + e); });
    armature->getAnimation()->playWithIndex(0);
    // Goes a short way into the 30-frame movement, so that the export is removed in the middle of
    // playing.
    fixture.step(5);

    manager->removeArmatureFileInfo("testbot.ExportJson");
    EXPECT_FALSE(manager->isExportLoaded("testbot.ExportJson"));
    // The name is no longer given out, though the armature in the scene goes on using the same
    // data. Removal may end the manager's hold on the data, but must not take it from those who
    // play it.
    EXPECT_EQ(manager->getArmatureData("testbot"), nullptr);
    // Long enough for the rest of the movement and some frames beyond. The count of one then also
    // shows that a movement without loop does not complete a second time.
    fixture.step(40);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"body:stepNow"}));
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 1);

    // A new one of that name is now the logged empty stand-in.
    fixture.clearLogs();
    Armature* again = Armature::create("testbot");
    // Created twice on purpose: the log below must hold one line, so an unknown name is logged at
    // its first use and not again for later armatures.
    Armature::create("testbot");
    EXPECT_TRUE(again->isEmptyPlaceholder());
    EXPECT_EQ(again->getAnimation()->getMovementCount(), 1);
    EXPECT_EQ(fixture.logs().size(), 1u);
    EXPECT_EQ(manager->getRemoveHistory(), (std::vector<std::string>{"testbot.ExportJson"}));

    // Loaded again, it serves new armatures again.
    manager->addArmatureFileInfo("testbot.ExportJson");
    EXPECT_FALSE(Armature::create("testbot")->isEmptyPlaceholder());
}

TEST_F(ArmatureDataManagerTest, ExportDataTakesPrecedenceOverThePlaceholder) {
    auto* manager = ArmatureDataManager::getInstance();
    std::string text = kSmallExport;
    // Both names have seven characters, and the new one does not contain the old, so each pass
    // removes one "testbot" and the loop ends. The armature and animation entries must be renamed
    // together, since they are matched by name.
    for (std::string::size_type at; (at = text.find("testbot")) != std::string::npos;) text.replace(at, 7, "vekwind");
    write("vekwind.ExportJson", text);
    EXPECT_EQ(Armature::create("vekwind")->getArmatureData()->source, "placeholder");
    manager->addArmatureFileInfo("vekwind.ExportJson");
    Armature* fromFile = Armature::create("vekwind");
    EXPECT_EQ(fromFile->getAnimation()->getMovementData(0)->name, "walk");
    manager->removeArmatureFileInfo("vekwind.ExportJson");
    // Loading the export hid the table's entry without replacing it, so removal brings the
    // placeholder back.
    EXPECT_EQ(Armature::create("vekwind")->getArmatureData()->source, "placeholder");
}

TEST_F(ArmatureDataManagerTest, DamagedExportIsLoggedAndFallsBackToThePlaceholder) {
    auto* manager = ArmatureDataManager::getInstance();
    // Four kinds of damage: JSON that is cut off, a top level that is no object, a member of the
    // wrong type, and bytes that are not JSON at all.
    const char* const damaged[] = {"{ \"armature_data\": [ { \"name\": ", "[1, 2, 3]", "{\"armature_data\": 7}",
                                   "\x89PNG\r\n\x1a\n garbage"};
    int i = 0;
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // A new file name per text, because an export that counts as loaded would not be read
        // again.
        std::string name = "damaged" + std::to_string(i++) + ".ExportJson";
        write(name, text);
        fixture.clearLogs();
        manager->addArmatureFileInfo(name);
        EXPECT_EQ(fixture.logs().size(), 1u);
        EXPECT_TRUE(fixture.logged("damaged"));
        // Even a damaged file counts as loaded, with no armatures, so it can be removed like
        // others and is not read again at each request.
        EXPECT_TRUE(manager->isExportLoaded(name));
        EXPECT_TRUE(manager->armaturesOfExport(name).empty());
    }
    Armature* wind = Armature::create("vekwind");
    EXPECT_FALSE(wind->isEmptyPlaceholder());
}

TEST_F(ArmatureDataManagerTest, HistoriesAreKeptOnlyWhenAskedFor) {
    // A session loads and removes the battle's exports every battle: the
    // game keeps no history of it, tests ask for one.
    auto* manager = ArmatureDataManager::getInstance();
    write("testbot.ExportJson", kSmallExport);
    // The order matters after the test too: with true last, the manager is left keeping histories
    // for tests that run later in the same process.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        // Set before the reset, so the setting has to survive it. The reset then empties the
        // manager for the cycles below.
        manager->keepHistories(keep);
        ArmatureDataManager::reset();
        for (int cycle = 0; cycle < 3; ++cycle) {
            manager->addArmatureFileInfo("testbot.ExportJson");
            manager->addArmatureFileInfo("missing.ExportJson");
            manager->removeArmatureFileInfo("testbot.ExportJson");
            manager->removeArmatureFileInfo("missing.ExportJson");
        }
        // Three cycles with two exports each give six entries. The missing export counts in both
        // histories, just as the real one does.
        EXPECT_EQ(manager->getLoadHistory().size(), keep ? 6u : 0u);
        EXPECT_EQ(manager->getRemoveHistory().size(), keep ? 6u : 0u);
        EXPECT_FALSE(manager->isExportLoaded("testbot.ExportJson"));
    }
}

TEST_F(ArmatureDataManagerTest, ArmatureIsANodeWithItsOriginAtTheSkeletonRoot) {
    Armature* armature = Armature::create("vekwind");
    scene->addChild(armature);
    armature->setPosition(240, 400);
    Node* mark = Node::create();
    armature->addChild(mark, 10, "ciTie");
    EXPECT_EQ(armature->getChildByName("ciTie"), mark);
    // A child at (0, 0) lands on the armature's own position, so the armature has no offset from
    // an anchor point.
    EXPECT_EQ(mark->convertToWorldSpace(Vec2::ZERO), Vec2(240, 400));
    armature->setScale(2.0f);
    // Scaling happens around that same origin, so a child there does not move. With the origin in
    // a corner of the box, it would.
    EXPECT_EQ(mark->convertToWorldSpace(Vec2::ZERO), Vec2(240, 400));
    Rect box = armature->getBoundingBox();
    // The box lies around the position, which stays its middle at scale 2, while the width
    // doubles.
    EXPECT_FLOAT_EQ(box.getMidX(), 240.0f);
    EXPECT_FLOAT_EQ(box.getMidY(), 400.0f);
    EXPECT_FLOAT_EQ(box.size.width, 2.0f * armature->getContentSize().width);

    armature->setOpacity(100);
    armature->setColor(Color3B(166, 166, 166));
    // Opacity and colour pass down to children added by the game, which keep their own full
    // values: 255 under a parent of 100 shows as 100.
    EXPECT_EQ(mark->getDisplayedOpacity(), 100);
    EXPECT_EQ(mark->getDisplayedColor(), Color3B(166, 166, 166));
    armature->runAction(MoveTo::create(0.5f, Vec2(100, 100)));
    // Enough steps for the half-second move to finish, so the position is exactly the target.
    fixture.step(31);
    EXPECT_EQ(armature->getPosition(), Vec2(100, 100));
}

TEST_F(ArmatureDataManagerTest, BoneDisplaysAreDrawnAsChildrenOfTheArmature) {
    Armature* armature = Armature::create("vek_youxizhong_xiaohuoban");
    scene->addChild(armature);
    Bone* bone = armature->getBone("Layer36");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->getName(), "Layer36");
    EXPECT_EQ(bone->getArmature(), armature);

    Node* first = Node::create();
    Node* second = Node::create();
    // Index 0 is the one on show at first, so this display gets the armature as its parent at
    // once. The parent is the armature, not the bone.
    bone->addDisplay(first, 0);
    EXPECT_EQ(bone->getDisplayRenderNode(), first);
    EXPECT_EQ(first->getParent(), armature);
    bone->addDisplay(second, 1);
    // Added under index 1 while 0 is on show: the bone knows the display, but it is in no parent
    // and is not drawn.
    EXPECT_EQ(second->getParent(), nullptr);
    // A switch takes the old display out of the armature and puts the new one in, so at most one
    // of the two is drawn.
    bone->changeDisplayWithIndex(1);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), armature);
    // An index of -1 means no display, and is a valid choice that leaves the added displays with
    // the bone.
    bone->changeDisplayWithIndex(-1);
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    fixture.clearLogs();
    // The bone has displays 0 and 1, so 5 is out of range. It is logged and refused, and the index
    // stays at the -1 set before.
    bone->changeDisplayWithIndex(5);
    EXPECT_EQ(fixture.logs().size(), 1u);
    EXPECT_EQ(bone->getDisplayIndex(), -1);
}

}  // namespace
