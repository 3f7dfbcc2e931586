/*
 * Offers a revive after the hero's death and carries out the answer, driven by the movements of
 * one armature. The end of the entry movement unlocks the buttons; a press stores its tag in
 * reviveChoice, locks them again and starts the exit movement, whose end runs FuHuoChengGong() or
 * FuHuoShiBai(). The first revives the hero through the HUD. The second puts a quit animation on
 * the HUD, where it outlives this layer and ends in the director's defeat. The count of free
 * revives is loaded from the store in init() and saved after each free one.
 */
#include "battle/scene/ReviveLayer.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/SavedKeys.h"
#include "actions/Actions.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

namespace Vantor {

namespace {

// Free revives of the player's history: 0, 1 and 2 each allow one.
constexpr int kFreeRevives = 3;
// Indexes for playWithIndex(). The movement callback reports names instead, so the entry and the
// exit need theirs below; the waiting movement has none because its end is ignored.
constexpr int kReviveIn = 0;
constexpr int kReviveWait = 1;
constexpr int kReviveOut = 2;
const char* const kReviveInName = "fuhuo_In";
const char* const kReviveOutName = "fuhuo_Out";
const char* const kReviveTimesKey = SavedKeys::ReviveTimes;

void playBattleSound(const std::string& file) {
    if (KolGameScene* scene = KolGameScene::getInstance()) scene->playEffectSound(file, false);
}

// The hero's revive voice by hero kind (hero id mod 3).
const char* reviveVoice(int heroId) {
    // Ids 3 and 6 leave 0 and take the default, as does a negative id, whose remainder is never
    // positive.
    switch (heroId % 3) {
        case 1:
            return "qom_audio/Sfx/sfx_kaQor_revive.ogg";
        case 2:
            return "qom_audio/Sfx/sfx_kaZeth_revive.ogg";
        default:
            return "qom_audio/Sfx/sfx_branNoc_revive.ogg";
    }
}

// The -1 for a sender that is no node matches neither button, so buttonCallBack() drops it.
int tagOf(engine::Ref* sender) {
    auto* node = dynamic_cast<engine::Node*>(sender);
    return node ? node->getTag() : -1;
}

// The refusal's end: the quit animation and its dimming leave, and the
// director brings up the defeat. Nothing here belongs to the offer, which
// has gone by then.
void finishQuit(engine::Armature* quitArmature, engine::LayerColor* dim) {
    quitArmature->removeFromParent(true);
    dim->removeFromParent(true);
    // Looked up only now, after the whole animation has run, rather than carried along as a
    // pointer.
    KolGameScene* scene = KolGameScene::getInstance();
    if (scene && scene->enemyManager) scene->enemyManager->showFailScene();
}

// Once the quit movement has ended, the picture swells for 0.2 s and shrinks for 0.2 s, so the
// defeat follows 0.4 s later. The callbacks hold plain pointers, so both nodes must stay on their
// parent until finishQuit() removes them.
void onQuitMovement(engine::Armature* quitArmature, engine::MovementEventType type, engine::LayerColor* dim) {
    if (type != engine::MovementEventType::COMPLETE) return;
    quitArmature->runAction(
        engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.5f), engine::ScaleTo::create(0.2f, 0.0f),
                                 engine::CallFunc::create([quitArmature, dim] { finishQuit(quitArmature, dim); })));
}

}  // namespace

// Returns a reference, so callers assign and count through it. It leads to the scene's counter
// while a battle scene exists and to ownReviveTimes otherwise.
int& ReviveLayer::reviveTimes() {
    KolGameScene* scene = KolGameScene::getInstance();
    return scene ? scene->reviveTimes : ownReviveTimes;
}

bool ReviveLayer::init() {
    if (!Layer::init()) return false;

    // -1 means no answer yet. onReviveMovement() reads 0 as revive and 1 as refuse, and the button
    // tags are stored here directly, so they must keep these values.
    reviveChoice = -1;
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 200)));
    answerEnabled = false;

    reviveArmature = engine::Armature::create("quell_fuhuo");
    reviveArmature->getAnimation()->playWithIndex(kReviveIn);
    addChild(reviveArmature);
    reviveArmature->setPosition(engine::Vec2(240, 440));

    // The finger shows once the box has come in.
    engine::Armature* finger = engine::Armature::create("Shouzhi");
    finger->setScale(0.7f);
    finger->getAnimation()->playWithIndex(0);
    // Order 9 keeps the finger above the buttons, which are added later at the default order.
    addChild(finger, 9, kTagFinger);
    finger->setPosition(engine::Vec2(290, 200));
    finger->setVisible(false);

    reviveArmature->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature* armature, engine::MovementEventType type, const std::string& name) {
            onReviveMovement(armature, type, name);
        });

    reviveButton = engine::ui::Button::create("reviveBtn.png");
    reviveButton->setPosition(engine::Vec2(240, 200));
    reviveButton->setTag(kTagReviveButton);
    reviveButton->addClickEventListener([this](engine::Ref* sender) { buttonCallBack(sender); });
    addChild(reviveButton);
    closeButton = engine::ui::Button::create("closeBtn.png");
    closeButton->setPosition(engine::Vec2(450, 750));
    closeButton->setTag(kTagCloseButton);
    closeButton->addClickEventListener([this](engine::Ref* sender) { buttonCallBack(sender); });
    addChild(closeButton);
    // Both buttons start invisible. Which of them grows is decided below, and a press has no
    // effect until the entry movement has ended.
    reviveButton->setScale(0.0f);
    closeButton->setScale(0.0f);

    // The pulse starts only after the button has reached full size, so the two scalings don't
    // overlap.
    reviveButton->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.0f),
                                                     engine::CallFunc::create([this] { pulseReviveButton(); })));

    // The saved count replaces the one in the scene at each offer, so the store decides how many
    // free revives are left.
    Global* global = Global::getInstance();
    global->openToskSql();
    // A count below 0 (an edited save) reads as none used.
    reviveTimes() = SavedKeys::storedInt(global->searchDataFromTable(kReviveTimesKey), 0, kFreeRevives);
    global->closeToskSql();

    // With 2 used, 2 < 3 still gives a free revive, and taking it raises the count to 3. The next
    // offer then shows the close button instead of the marker.
    if (reviveTimes() < kFreeRevives) {
        // A revive is the only answer: the close button stays at scale 0,
        // where it can be neither seen nor touched.
        engine::Sprite* freeMarker = engine::Sprite::create("ziFei_free.png");
        freeMarker->setPosition(engine::Vec2(240, 250));
        freeMarker->setScale(0.0f);
        addChild(freeMarker, 0, kTagFreeMarker);
        freeMarker->runAction(engine::ScaleTo::create(0.1f, 1.0f));
    } else {
        closeButton->runAction(engine::ScaleTo::create(0.1f, 1.0f));
    }
    return true;
}

// One beat lasts a second: half down to 0.9, half back to 1.0. It never ends by itself, so it
// carries a tag by which buttonCallBack() stops it.
void ReviveLayer::pulseReviveButton() {
    engine::Action* pulse = engine::RepeatForever::create(
        engine::Sequence::create(engine::EaseSineInOut::create(engine::ScaleTo::create(0.5f, 0.9f)),
                                 engine::EaseSineInOut::create(engine::ScaleTo::create(0.5f, 1.0f))));
    pulse->setTag(kPulseActionTag);
    reviveButton->runAction(pulse);
}

// Movements are told apart by name, and only their completion counts.
void ReviveLayer::onReviveMovement(engine::Armature*, engine::MovementEventType type, const std::string& name) {
    if (type != engine::MovementEventType::COMPLETE) return;
    if (name == kReviveInName) {
        // From here on a press is accepted, and the finger appears to point at the button.
        answerEnabled = true;
        reviveArmature->getAnimation()->playWithIndex(kReviveWait);
        if (engine::Node* finger = getChildByTag(kTagFinger)) finger->setVisible(true);
    } else if (name == kReviveOutName) {
        // Both answers remove the offer; it must outlive this callback.
        engine::RefGuard keepAlive(this);
        if (reviveChoice == 0) {
            if (reviveTimes() < kFreeRevives) {
                FuHuoChengGong();
                // FuHuoChengGong() has already taken the layer off its parent, so keepAlive is
                // what still allows member calls here. The reference makes the increment change
                // the counter itself, for example from 0 to 1, and that value is saved. A failed
                // save is only logged; the hero stays revived.
                int& used = reviveTimes();
                ++used;
                if (!SaveGrant().setData(kReviveTimesKey, used).commit())
                    ENGINE_LOG_WARN("ReviveLayer: the free revive count was not saved");
            } else {
                FuHuoChengGong();
            }
        } else if (reviveChoice == 1) {
            FuHuoShiBai();
        }
    }
}

// The checks come before the sound, so an ignored press is silent. The answer is only recorded
// here; it takes effect when the exit movement completes.
void ReviveLayer::buttonCallBack(engine::Ref* sender) {
    const int tag = tagOf(sender);
    if (!answerEnabled) return;
    if (tag != kTagReviveButton && tag != kTagCloseButton) return;

    playBattleSound("qom_audio/Sfx/sfx_button.ogg");
    if (engine::Node* freeMarker = getChildByTag(kTagFreeMarker)) freeMarker->setVisible(false);
    // One answer only.
    reviveChoice = tag;
    answerEnabled = false;
    // A pulse left running would keep scaling the button against the shrink to 0.
    reviveButton->stopActionByTag(kPulseActionTag);
    reviveArmature->getAnimation()->playWithIndex(kReviveOut);
    reviveButton->runAction(engine::ScaleTo::create(0.1f, 0.0f));
    closeButton->runAction(engine::ScaleTo::create(0.1f, 0.0f));
    if (engine::Node* finger = getChildByTag(kTagFinger)) finger->removeFromParent(true);
}

// The sound may follow the removal because it uses only globals and no member of this layer. The
// caller must hold a reference for its own later steps.
void ReviveLayer::FuHuoChengGong() {
    KolGameScene* scene = KolGameScene::getInstance();
    if (scene && scene->uiLayer) scene->uiLayer->revivePlayer();
    removeFromParent(true);
    playBattleSound(reviveVoice(currentPlayerID));
}

void ReviveLayer::FuHuoShiBai() {
    KolGameScene* scene = KolGameScene::getInstance();
    // Without a HUD the quit animation goes on this layer's parent, which has to be read before
    // the removal at the end.
    engine::Node* hud = scene && scene->uiLayer ? static_cast<engine::Node*>(scene->uiLayer) : getParent();
    if (hud) {
        // Dimming and animation go on the HUD because children of this layer would vanish with it.
        // The dimming is added first so that it lies beneath the animation.
        engine::LayerColor* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
        dim->setPosition(engine::Vec2::ZERO);
        hud->addChild(dim);

        engine::Armature* quitArmature = engine::Armature::create("quell_tuichu");
        quitArmature->setScale(0.0f);
        // Grows for 0.2 s and rests for 0.5 s, so the quit movement starts 0.7 s after the
        // refusal.
        quitArmature->runAction(engine::Sequence::create(
            engine::ScaleTo::create(0.2f, 1.0f), engine::DelayTime::create(0.5f),
            engine::CallFunc::create([quitArmature] { quitArmature->getAnimation()->playWithIndex(0); })));
        hud->addChild(quitArmature);
        quitArmature->setPosition(engine::Vec2(240, 400));
        // Passes the dimming along so that finishQuit() can remove it together with the animation.
        quitArmature->getAnimation()->setMovementEventCallFunc(
            [dim](engine::Armature* armature, engine::MovementEventType type, const std::string&) {
                onQuitMovement(armature, type, dim);
            });
    }
    removeFromParent(true);
}

}  // namespace Vantor
