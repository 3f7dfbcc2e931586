// What a contact with the hero costs: the rules as a table of cases (shield,
// invincibility, the beam, the level's end, a dead hero, the tutorial, two
// contacts in one frame), and a level-1 battle in which enemy bullets fired
// at the hero break its shield, then take its hearts one by one, each hit
// followed by the 1.2 s blink, until the last heart leads to the revive offer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudBattle.h"
#include "battle/scene/ReviveLayer.h"

namespace {

using hudtest::BattleSetup;

const char* const kHit = "qom_audio/Sfx/sfx_roleBeHit.mp3";
const char* const kDie = "qom_audio/Sfx/sfx_roleDie.mp3";
const char* const kBreak = "qom_audio/Sfx/sfx_shiledBreak.ogg";

class HitHandlingTest : public hudtest::HudTest {
protected:
    void fireBullet(const engine::Vec2& at, float speed) {
        enemyBullets()->createEnemyBullet(battletest::enemyShot("npcBt_test.png", at, 0.0f, speed, speed, 1));
    }
    engine::Sprite* hangShieldMark() {
        engine::Sprite* mark = engine::Sprite::create("huDun.png");
        mark->setName("huDunNow");
        hero()->heroArmature->addChild(mark, 100);
        return mark;
    }
};

TEST_F(HitHandlingTest, ContactRules) {
    struct Case {
        const char* what;
        int level;
        float hp;
        bool shield;
        bool mark;  // the shield's "huDunNow" hangs on the hero
        int invincible;
        bool levelOver;
        float beam;  // timeOfDaZhao
        bool canMove;
        int contacts;  // calls in the same frame
        // Expected:
        float hpAfter;
        bool shieldAfter;
        int timerAfter;
        std::vector<std::string> sounds;
        bool hurt;
        bool firesCleared;
        bool markStays;
        const char* hearts;
    };
    // clang-format off
    const Case cases[] = {
        // what                                      lvl hp shield mark  inv lvlOver beam canMove n |hp shield timer sounds    hurt   cleared markStays hearts
        {"a hit",                                     1, 3, false, false, 0, false, 0,    true, 1,   2, false, 100, {kHit},   true,  false, false, "11000"},
        {"two contacts in one frame",                 1, 3, false, false, 0, false, 0,    true, 2,   2, false, 100, {kHit},   true,  false, false, "11000"},
        {"the last heart",                            1, 1, false, false, 0, false, 0,    true, 1,   0, false, 100, {kDie},   true,  false, false, "00000"},
        {"invincible",                                1, 3, false, false, 99, false, 0,   true, 1,   3, false, 99,  {},       false, false, false, "11100"},
        {"level over",                                1, 3, true,  true,  0, true,  0,    true, 1,   3, true,  0,   {},       false, false, true,  "11100"},
        {"beam running",                              1, 3, true,  true,  0, false, 5.0f, true, 1,   3, true,  0,   {},       false, false, true,  "11100"},
        {"hero dead",                                 1, 0, false, false, 0, false, 0,    true, 1,   0, false, 0,   {},       false, false, false, "00000"},
        {"shield breaks",                             1, 3, true,  true,  0, false, 0,    true, 1,   3, false, 100, {kBreak}, false, true,  false, "11100"},
        {"shield and a second contact in one frame",  1, 3, true,  true,  0, false, 0,    true, 2,   3, false, 100, {kBreak}, false, true,  false, "11100"},
        {"shield during a blink",                     1, 3, true,  true,  99, false, 0,   true, 1,   3, true,  99,  {},       false, false, true,  "11100"},
        {"shield breaks while the hero is held",      1, 3, true,  true,  0, false, 0,    false, 1,  3, false, 100, {kBreak}, false, true,  true,  "11100"},
        {"shield of the revive flight (no mark)",     1, 3, true,  false, 0, false, 0,    true, 1,   3, false, 100, {kBreak}, false, true,  false, "11100"},
        {"tutorial hit",                              99, 1, false, false, 0, false, 0,   true, 1,   1, false, 100, {kHit},   true,  false, false, "10000"},
    };
    // clang-format on
    for (const Case& c : cases) {
        BattleSetup setup;
        setup.level = c.level;
        setup.heroLevel = "4";  // hero 1: 3 hit points
        ASSERT_NO_FATAL_FAILURE(openBattle(setup));
        ASSERT_TRUE(stepToFight()) << c.what;
        battletest::holdLevelScript();
        // Two enemy bullets far from the hero, standing still.
        enemyBullets()->createEnemyBullet(battletest::enemyShot("npcBt_test.png", engine::Vec2(60, 700), 0, 0, 0, 1));
        enemyBullets()->createEnemyBullet(battletest::enemyShot("npcBt_test.png", engine::Vec2(420, 700), 0, 0, 0, 2));
        fixture.step();
        ASSERT_EQ(enemyBullets()->bullets.size(), 2u);

        playerHp = c.hp;
        hud()->refreshHearts();
        hero()->shieldActive = c.shield;
        engine::Sprite* mark = c.mark ? hangShieldMark() : nullptr;
        hero()->invincibleTimer = c.invincible;
        director()->levelOver = c.levelOver;
        timeOfDaZhao = c.beam;
        isPlayerMove = c.canMove;
        RWMB_playerHadBeHurt = false;
        clearEvents();

        for (int i = 0; i < c.contacts; ++i) hud()->playerBeiGongJi();

        EXPECT_EQ(playerHp, c.hpAfter) << c.what;
        EXPECT_EQ(hero()->shieldActive, c.shieldAfter) << c.what;
        EXPECT_EQ(hero()->invincibleTimer, c.timerAfter) << c.what;
        EXPECT_EQ(sounds(), c.sounds) << c.what;
        EXPECT_EQ(RWMB_playerHadBeHurt, c.hurt) << c.what;
        EXPECT_EQ(hearts(), c.hearts) << c.what;
        for (auto* bullet : enemyBullets()->bullets) EXPECT_EQ(bullet->ownerDead, c.firesCleared) << c.what;

        // A hit pulses the hero; nothing else touches its scale.
        const bool pulses = c.hurt && c.hpAfter > 0;
        fixture.step(6);
        if (pulses) {
            EXPECT_NEAR(hero()->heroArmature->getScale(), 1.3f, 0.02f) << c.what;
        } else if (c.hpAfter > 0) {
            EXPECT_FLOAT_EQ(hero()->heroArmature->getScale(), 1.0f) << c.what;
        }
        fixture.step(7);
        if (pulses) {
            EXPECT_FLOAT_EQ(hero()->heroArmature->getScale(), 1.0f) << c.what;
        }
        // A cleared screen has lost its bullets by now; the burst mark has gone.
        EXPECT_EQ(enemyBullets()->bullets.empty(), c.firesCleared) << c.what;
        if (c.mark) {
            EXPECT_EQ(hero()->heroArmature->getChildByName("huDunNow") == mark, c.markStays) << c.what;
        }
        timeOfDaZhao = 0;
    }
}

TEST_F(HitHandlingTest, EnemyFireBreaksTheShieldThenTakesTheHeartsUntilTheReviveOffer) {
    BattleSetup setup;
    setup.heroLevel = "4";  // hero 1: 3 hit points
    setup.shields = 1;
    ASSERT_NO_FATAL_FAILURE(openBattle(setup));
    ASSERT_TRUE(stepToFight());
    battletest::holdLevelScript();
    ASSERT_EQ(hearts(), "11100");
    tapNode(hud()->shieldButton);
    ASSERT_TRUE(hero()->shieldActive);
    fixture.step();
    const engine::Vec2 heroAt = hero()->heroPosition;
    ASSERT_NE(heroAt, engine::Vec2::ZERO);

    // Fires one bullet from above the hero, straight down, and steps until
    // it has touched the hero (it leaves the list in the next update).
    auto shoot = [&]() -> int {
        const size_t before = enemyBullets()->bullets.size();
        fireBullet(heroAt + engine::Vec2(0, 180), 6.0f);
        EXPECT_EQ(enemyBullets()->bullets.size(), before + 1);
        int frames = 0;
        auto* bullet = enemyBullets()->bullets.back();
        bullet->retain();
        while (bullet->isAlive && frames < 120) {
            fixture.step();
            ++frames;
        }
        EXPECT_FALSE(bullet->isAlive) << "the bullet reached the hero";
        bullet->release();
        return frames;
    };
    // From the contact to the end of the blink.
    auto blinkFrames = [&]() {
        int frames = 0;
        while (hero()->invincibleTimer != 0 && frames < 200) {
            fixture.step();
            ++frames;
        }
        return frames;
    };

    // 1. The shield takes the first bullet, and every other enemy bullet goes.
    fireBullet(engine::Vec2(60, 760), 0.0f);
    clearEvents();
    shoot();
    EXPECT_FALSE(hero()->shieldActive);
    EXPECT_EQ(playerHp, 3.0f);
    EXPECT_EQ(hearts(), "11100");
    EXPECT_EQ(soundCount(kBreak), 1);
    EXPECT_FALSE(RWMB_playerHadBeHurt);
    fixture.step(3);
    EXPECT_TRUE(enemyBullets()->bullets.empty());
    // A bullet during the blink costs nothing.
    shoot();
    EXPECT_EQ(playerHp, 3.0f);
    int blink = blinkFrames();
    EXPECT_GT(blink, 0);

    // 2 to 4: each bullet takes a heart and starts the 1.2 s blink.
    const char* heartsLeft[] = {"11000", "10000"};
    for (int hit = 0; hit < 2; ++hit) {
        clearEvents();
        shoot();
        EXPECT_EQ(playerHp, 2.0f - static_cast<float>(hit)) << hit;
        EXPECT_EQ(hearts(), heartsLeft[hit]) << hit;
        EXPECT_EQ(sounds(), std::vector<std::string>{kHit}) << hit;
        EXPECT_TRUE(RWMB_playerHadBeHurt);
        fixture.step();
        EXPECT_EQ(hero()->invincibleTimer, 99) << "blinking";
        // Twelve fades of 0.1 s.
        blink = blinkFrames() + 1;
        EXPECT_GE(blink, 72) << hit;
        EXPECT_LE(blink, 74) << hit;
        EXPECT_EQ(hero()->heroArmature->getOpacity(), 255);
    }

    clearEvents();
    shoot();
    EXPECT_EQ(playerHp, 0.0f);
    EXPECT_EQ(hearts(), "00000");
    EXPECT_EQ(sounds(), std::vector<std::string>{kDie});

    // The hero falls (0.7 s); 1 s later the battle stops under the offer.
    ASSERT_TRUE(fixture.stepUntil([this] { return fixture.findByType<Vantor::ReviveLayer>(hud()) != nullptr; }, 180));
    EXPECT_EQ(soundCount("qom_audio/Sfx/sfx_reviveBoxOut.mp3"), 1);
    EXPECT_EQ(hero()->heroPosition, engine::Vec2::ZERO);
    EXPECT_TRUE(enemyLayerPaused());
    // The offer's second sound, 0.8 s later, although the battle stands still.
    fixture.step(46);
    EXPECT_EQ(soundCount("qom_audio/Sfx/sfx_reviveViewOut.ogg"), 0);
    fixture.step(2);
    EXPECT_EQ(soundCount("qom_audio/Sfx/sfx_reviveViewOut.ogg"), 1);
    EXPECT_TRUE(enemyLayerPaused());

    // A contact now changes nothing.
    clearEvents();
    hud()->playerBeiGongJi();
    EXPECT_TRUE(sounds().empty());

    // Taking the revive brings the battle back with its starting hearts.
    hero()->touchActive = true;
    hud()->revivePlayer();
    EXPECT_EQ(playerHp, 3.0f);
    EXPECT_EQ(hearts(), "11100");
    EXPECT_TRUE(isPlayerMove);
    EXPECT_FALSE(hero()->touchActive);
    EXPECT_FALSE(enemyLayerPaused());
}

}  // namespace
