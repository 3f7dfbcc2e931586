// The director's special-mode widgets: the combo box of the combo and hammer
// levels, the countdown clock of the balloon and hammer levels, and the
// balloon levels' self-rearming missile timer.
#include <algorithm>
#include <cstdio>
#include <string>

#include "KolTools.h"
#include "PX_uiLayer/CommonFile.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "base/Random.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "scene/Label.h"

namespace Vantor {

namespace {

// Frames a combo lasts after its last raise.
constexpr int kComboFrames = 120;
// The scale the box rests at after each pop. The figure's own pop ends at it too, and as a child
// of the box it then shows at 0.7 × 0.7 = 0.49 of its drawn size.
constexpr float kComboBoxScale = 0.7f;
// The countdown turns red and ticks from this many seconds on.
constexpr int kHurrySeconds = 10;
// HUD widgets sit this much lower under the host's banner advert.
constexpr float kBannerOffset = 75.0f;

// Read only while a widget is being placed, so a later change of the advert switch does not move a
// box or clock already on the HUD.
float bannerOffset() {
    return Global::getInstance()->bannerAdsEnabled ? kBannerOffset : 0.0f;
}

// Null when no battle exists; both set-ups then skip their pictures but still start their counters
// and timers.
engine::Node* hudLayer() {
    KolGameScene* battle = KolGameScene::getInstance();
    return battle ? battle->uiLayer : nullptr;
}

void playFlash(engine::Sprite*& flash) {
    KolTools::createSpriteAnimation(flash, "lianji_effect_0.png", 6, 1, 0.05f);
}

// A null label is skipped, which lets the countdown run without a clock face. 37 becomes '0' + 3
// and '0' + 7; values outside 0 to 99 take the slower formatted path and may be wider than two
// characters.
void showTwoDigits(engine::Label* label, int value) {
    if (!label) return;
    char text[16];
    if (value >= 0 && value < 100) {
        // The countdown sets its labels every frame: "%02d" by hand.
        text[0] = static_cast<char>('0' + value / 10);
        text[1] = static_cast<char>('0' + value % 10);
        text[2] = '\0';
    } else {
        std::snprintf(text, sizeof text, "%02d", value);
    }
    label->setString(text);
}

}  // namespace

void KolEnemyManager::initLianJi() {
    engine::Node* hud = hudLayer();
    if (!hud) {
        ENGINE_LOG_WARN("KolEnemyManager: no HUD for the combo box; the combo counts unseen");
    } else {
        combo.comboBox = engine::Sprite::create("lianji_b01.png");
        combo.comboBox->setScale(kComboBoxScale);
        combo.comboFlash = engine::Sprite::create("lianji_effect_0.png");
        combo.comboLabel = KolTools::createLabelNum("lianJiNum.png", engine::Vec2::ZERO, engine::Size(48.0f, 55.0f));
        combo.comboLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        hud->addChild(combo.comboBox);
        // At z 1 the flash draws over the figure, which is added below at the default order in the
        // same place.
        combo.comboBox->addChild(combo.comboFlash, 1);
        combo.comboFlash->setPosition(engine::Vec2(116.0f, 96.0f));
        combo.comboFlash->setScale(3.0f);
        playFlash(combo.comboFlash);
        combo.comboBox->addChild(combo.comboLabel);
        combo.comboLabel->setPosition(engine::Vec2(116.0f, 96.0f));
        combo.comboBox->setPosition(engine::Vec2(390.0f, 640.0f - bannerOffset()));
        // Replaces the resting scale set above: the box stays invisible until changeLianJi scales
        // it up for the first raise.
        combo.comboBox->setScale(0.0f);
    }
    combo.comboCount = 0;
    combo.comboTimer = 0;
    combo.shownComboCount = 0;
    schedule(schedule_selector(KolEnemyManager::showLianJiBox));
}

// Polls the count instead of being told of raises. The timer runs down first, so on the frame it
// reaches 0 the count is cleared and the comparison below shrinks the box in the same call.
void KolEnemyManager::showLianJiBox(float) {
    if (combo.comboTimer > 0) {
        --combo.comboTimer;
        if (combo.comboTimer <= 0) combo.comboCount = 0;
    }
    // Several raises between two calls give one pop: going from 3 to 5 shows 5 at once and refills
    // the timer once.
    if (combo.shownComboCount != combo.comboCount) {
        combo.shownComboCount = combo.comboCount;
        changeLianJi();
    }
}

void KolEnemyManager::changeLianJi() {
    using namespace engine;
    if (combo.comboCount > 0) {
        // Refilled outside the box check, so a combo without a HUD still runs out.
        combo.comboTimer = kComboFrames;
        if (combo.comboBox) {
            playFlash(combo.comboFlash);
            combo.comboBox->runAction(
                Sequence::create(ScaleTo::create(0.05f, 1.0f), ScaleTo::create(0.1f, kComboBoxScale), nullptr));
            combo.comboLabel->runAction(
                Sequence::create(ScaleTo::create(0.05f, 3.0f), ScaleTo::create(0.1f, kComboBoxScale), nullptr));
        }
    } else if (combo.comboBox) {
        combo.comboBox->runAction(ScaleTo::create(0.1f, 0.0f));
    }
    if (combo.comboLabel) combo.comboLabel->setString(std::to_string(combo.comboCount));
}

void KolEnemyManager::initJiShiQi(int seconds) {
    // The hundredths figure is a global that starts each second at 100; jiShiQi refills it and
    // updateGuanTime runs it down.
    RWMB_secondOfTongGuan = 100;
    schedule(schedule_selector(KolEnemyManager::updateGuanTime));
    countdown.secondsLeft = seconds;
    engine::Node* hud = hudLayer();
    countdown.countdownArmature = hud ? engine::Armature::create("youxizhong_daojishi") : nullptr;
    if (!countdown.countdownArmature) {
        ENGINE_LOG_WARN("KolEnemyManager: no HUD or clock face for the countdown; it runs unseen");
    } else {
        countdown.countdownArmature->getAnimation()->playWithIndex(0);
        countdown.countdownArmature->setPosition(engine::Vec2(186.0f, 700.0f - bannerOffset()));
        hud->addChild(countdown.countdownArmature);
        const engine::Size cell(17.0f, 27.0f);
        countdown.minutesLabel = KolTools::createLabelNum("countdown_num.png", engine::Vec2(-31.0f, -2.0f), cell);
        countdown.secondsLabel = KolTools::createLabelNum("countdown_num.png", engine::Vec2(14.0f, -2.0f), cell);
        countdown.hundredthsLabel = KolTools::createLabelNum("countdown_num.png", engine::Vec2(56.0f, -8.0f), cell);
        countdown.hundredthsLabel->setScale(0.6f);
        countdown.countdownArmature->addChild(countdown.minutesLabel, 1);
        countdown.countdownArmature->addChild(countdown.secondsLabel, 1);
        countdown.countdownArmature->addChild(countdown.hundredthsLabel, 1);
    }
    // Drawn now because jiShiQi subtracts before it draws: a countdown of 70 would otherwise first
    // appear as 01 09 instead of 01 10.
    showCountdownTime();
    schedule(schedule_selector(KolEnemyManager::jiShiQi), 1.0f);
}

void KolEnemyManager::showCountdownTime() {
    showTwoDigits(countdown.minutesLabel, countdown.secondsLeft / 60);
    showTwoDigits(countdown.secondsLabel, countdown.secondsLeft % 60);
}

void KolEnemyManager::jiShiQi(float) {
    RWMB_secondOfTongGuan = 100;
    --countdown.secondsLeft;
    // The equality makes the switch to red happen on one tick only, from 11 to 10. The clock face
    // check also covers the three labels, which are created only together with it.
    if (countdown.secondsLeft == kHurrySeconds && countdown.countdownArmature) {
        countdown.countdownArmature->getAnimation()->playWithIndex(1);
        for (engine::Label* label : {countdown.minutesLabel, countdown.secondsLabel, countdown.hundredthsLabel}) {
            label->setColor(engine::Color3B(255, 0, 0));
        }
    }
    // Sounds on the ticks that leave 10 down to 1 seconds, not on the one that reaches 0.
    if (countdown.secondsLeft > 0 && countdown.secondsLeft <= kHurrySeconds) {
        if (KolGameScene* battle = KolGameScene::getInstance()) battle->playEffectSound("qom_audio/Sfx/sfx_second.ogg");
    }
    if (countdown.secondsLeft > 0) {
        showCountdownTime();
        return;
    }
    // Out of time: the scripts' frame count holds at 0 from now on.
    scriptFrame = 0;
    // The timer is not stopped here, so secondsLeft goes on to -1, -2 and so on. Zeros are written
    // directly because showCountdownTime would pass on the negative remainder.
    showTwoDigits(countdown.minutesLabel, 0);
    showTwoDigits(countdown.secondsLabel, 0);
    // The three figures are children of the clock face and vanish with it.
    if (countdown.countdownArmature) countdown.countdownArmature->setVisible(false);
}

// The hundredths are an effect, not a measurement: each frame takes off 1 or 2 at random, on
// average 1.5, so 100 lasts about 67 frames. If they run out before the next refill, the figure
// stays at 0.
void KolEnemyManager::updateGuanTime(float) {
    const int step = engine::random(1, 2);
    if (RWMB_secondOfTongGuan > 0) RWMB_secondOfTongGuan = std::max(0, RWMB_secondOfTongGuan - step);
    showTwoDigits(countdown.hundredthsLabel, RWMB_secondOfTongGuan);
}

void KolEnemyManager::balloonModeCreateMissile(float) {
    if (levelOver) return;
    const bool late = currentLevelID > 19;
    // Re-armed before the roll, so only the level's end stops the timer.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([this, late] {
                                           // The wait is drawn after the 1 s delay has passed, so
                                           // calls come 4 to 6 s apart in the late levels and 6 to
                                           // 8 s apart in the others.
                                           const int wait = late ? engine::random(3, 5) : engine::random(5, 7);
                                           scheduleOnce(schedule_selector(KolEnemyManager::balloonModeCreateMissile),
                                                        static_cast<float>(wait));
                                       }),
                                       nullptr));
    const int roll = late ? engine::random(0, 1) : engine::random(0, 2);
    if (roll != 1) return;
    switch (engine::random(0, 2)) {
        case 0:
            QOM_ZhangAi(4, engine::Vec2(0, 0));
            break;
        case 1:
            QOM_ZhangAi(3, engine::Vec2(static_cast<float>(engine::random(120, 360)), 850.0f));
            break;
        default: {
            // A pair placed evenly about a centre: centre 200 with spread 60 gives x 260 and 140.
            // The ranges keep the two 100 to 160 apart and within x 60 to 420.
            const int centre = engine::random(140, 340);
            const int spread = engine::random(50, 80);
            QOM_ZhangAi(3, engine::Vec2(static_cast<float>(centre + spread), 850.0f));
            QOM_ZhangAi(3, engine::Vec2(static_cast<float>(centre - spread), 850.0f));
            break;
        }
    }
}

}  // namespace Vantor
