// The armature node.
#include "armature/Armature.h"

#include <new>

#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "scene/Renderer.h"

namespace engine {

Armature* Armature::create(const std::string& name) {
    ArmatureDataPtr data = ArmatureDataManager::getInstance()->findArmatureData(name);
    bool empty = false;
    if (!data) {
        ArmatureDataManager::getInstance()->reportUnknownArmature(name);
        data = makeEmptyArmatureData(name);
        empty = true;
    }
    Armature* armature = new (std::nothrow) Armature();
    if (armature && armature->initWithData(std::move(data), empty)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

Armature* Armature::createWithData(ArmatureDataPtr data) {
    bool empty = false;
    if (!data) {
        data = makeEmptyArmatureData("");
        empty = true;
    }
    Armature* armature = new (std::nothrow) Armature();
    if (armature && armature->initWithData(std::move(data), empty)) {
        armature->autorelease();
        return armature;
    }
    delete armature;
    return nullptr;
}

Armature::~Armature() {
    // Bones and the animation are reference counted and may outlive this node in other hands, so
    // each is detached before the armature goes.
    for (Bone* bone : _boneList) bone->detach();
    if (_animation) {
        _animation->detach();
        _animation->release();
    }
}

bool Armature::initWithData(ArmatureDataPtr data, bool emptyPlaceholder) {
    if (!Node::init() || !data) return false;
    _data = std::move(data);
    _armatureName = _data->name;
    _emptyPlaceholder = emptyPlaceholder;
    setContentSize(_data->size);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (const BoneData& boneData : _data->bones) {
        Bone* bone = Bone::create(boneData.name, this);
        if (!bone) continue;
        _boneList.pushBack(bone);
        // The map is an index by name; if two bones share a name, both stay in the list and the
        // map finds the later one.
        _bones[boneData.name] = bone;
    }
    _animation = new (std::nothrow) ArmatureAnimation(this);
    return _animation != nullptr;
}

Bone* Armature::getBone(const std::string& boneName) const {
    auto it = _bones.find(boneName);
    return it == _bones.end() ? nullptr : it->second;
}

Rect Armature::getBoundingBox() const {
    AffineTransform t = getNodeToParentTransform();
    const Size& size = getContentSize();
    // A 100 by 60 box becomes (-50, -30, 100, 60) before the node's transform carries it into the
    // parent's space.
    return t.applyRect(Rect(-size.width * 0.5f, -size.height * 0.5f, size.width, size.height));
}

void Armature::onEnter() {
    Node::onEnter();
    // Scheduled here rather than at creation: a clean-up removal drops the
    // update, and the armature may be added again later.
    scheduleUpdate();
}

void Armature::update(float dt) {
    if (_animation) _animation->update(dt);
}

void Armature::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer) return;
    const Size& size = getContentSize();
    // An armature without a display size draws nothing, label included.
    if (size.width <= 0.0f || size.height <= 0.0f) return;
    // A steady tint per name, so different armatures are told apart.
    unsigned hash = 2166136261u;
    // Unsigned arithmetic wraps on overflow, so a name gives the same hash on each run, and the
    // cast keeps bytes above 127 from being sign-extended.
    for (char c : _armatureName) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    const Color3B& shade = getDisplayedColor();
    auto channel = [](unsigned base, uint8_t shadeChannel) {
        // Before shading the value lies between 96 and 223, so it is neither very dark nor full.
        // With base 200 and shade 128, 96 + 72 is 168, and 168 * 128 / 255 gives 84.
        return static_cast<uint8_t>((96 + base % 128) * shadeChannel / 255);
    };
    // The three channels take their low bits from different bytes of the hash.
    Color4B tint(channel(hash, shade.r), channel(hash >> 8, shade.g), channel(hash >> 16, shade.b),
                 getDisplayedOpacity());
    // A tint in the data replaces the one from the name but is still shaded by the displayed
    // colour: 200 under a shade of 128 gives 100.
    if (_data && _data->placeholderTinted) {
        const Color3B& t = _data->placeholderTint;
        tint = Color4B(static_cast<uint8_t>(t.r * shade.r / 255), static_cast<uint8_t>(t.g * shade.g / 255),
                       static_cast<uint8_t>(t.b * shade.b / 255), getDisplayedOpacity());
    }
    std::string label = _armatureName;
    if (_animation && !_animation->getCurrentMovementID().empty()) label += " " + _animation->getCurrentMovementID();
    // The box is drawn around the data's own centre; getBoundingBox leaves this offset out.
    Vec2 centre = _data ? _data->placeholderCentre : Vec2::ZERO;
    PlaceholderKind kind = _data && _data->placeholderEffect ? PlaceholderKind::Effect : PlaceholderKind::Animation;
    renderer->drawPlaceholder(
        transform, Rect(centre.x - size.width * 0.5f, centre.y - size.height * 0.5f, size.width, size.height), label,
        tint, kind);
}

}  // namespace engine
