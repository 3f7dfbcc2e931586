// A skeletal animation on screen: a node made from shared armature data
// (an export, else the placeholder table), with its bones and its animation.
// The node's origin is the skeleton's root: children added at (0, 0) sit on
// the armature's position, and it scales and turns about that point. Without
// art it draws a tinted box of its display size centred on the origin, with
// its name and movement, so a person can follow the screen.
#pragma once

#include <string>
#include <unordered_map>

#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureData.h"
#include "armature/Bone.h"
#include "scene/Node.h"

namespace engine {

class Armature : public Node {
public:
    // From the loaded export that holds `name`, else from the placeholder
    // table; an unknown name logs once and gives an empty armature with one
    // one-second movement. Never null.
    static Armature* create(const std::string& name);
    // From given data (tests, tools).
    static Armature* createWithData(ArmatureDataPtr data);
    ~Armature() override;

    const std::string& getArmatureName() const { return _armatureName; }
    ArmatureAnimation* getAnimation() const { return _animation; }
    // Null for a name the armature has no bone of.
    Bone* getBone(const std::string& boneName) const;
    const ArmatureDataPtr& getArmatureData() const { return _data; }
    // True when the name was unknown and this is the empty stand-in.
    bool isEmptyPlaceholder() const { return _emptyPlaceholder; }

    // The display box centred on the origin, in the parent's space (the
    // node's own getBoundingBox measures from the origin up and right).
    Rect getBoundingBox() const;

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Armature() = default;
    bool initWithData(ArmatureDataPtr data, bool emptyPlaceholder);

private:
    std::string _armatureName;
    ArmatureDataPtr _data;
    ArmatureAnimation* _animation = nullptr;
    Vector<Bone*> _boneList;
    std::unordered_map<std::string, Bone*> _bones;
    bool _emptyPlaceholder = false;
};

}  // namespace engine
