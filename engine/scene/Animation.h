// Frame animation: an Animation is a list of sprite frames, each shown for a
// number of delay units, played a number of loops; the Animate action plays
// one on a sprite. AnimationCache keeps animations by name.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "actions/Action.h"
#include "base/Types.h"
#include "base/Vector.h"

namespace engine {

class Sprite;
class SpriteFrame;
class Texture2D;

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits);
    ~AnimationFrame() override;
    SpriteFrame* getSpriteFrame() const { return _frame; }
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units; }
    AnimationFrame* clone() const;

private:
    AnimationFrame() = default;
    SpriteFrame* _frame = nullptr;
    float _delayUnits = 1.0f;
};

class Animation : public Ref {
public:
    static Animation* create();
    // Each frame one unit of delay.
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned int loops = 1);
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    // A frame of the image file of that name (a placeholder when missing).
    void addSpriteFrameWithFile(const std::string& file);
    void addSpriteFrameWithFileName(const std::string& file) { addSpriteFrameWithFile(file); }
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const Vector<AnimationFrame*>& getFrames() const { return _frames; }
    void setFrames(const Vector<AnimationFrame*>& frames);
    // Seconds per delay unit.
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getDelayPerUnit() const { return _delayPerUnit; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    // One loop, in seconds.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    // How many times the frames play; an Animate of it lasts loops x duration.
    void setLoops(unsigned int loops) { _loops = loops; }
    unsigned int getLoops() const { return _loops; }
    // Whether the sprite gets back the frame it had when the action stops.
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }

    Animation* clone() const;

private:
    Animation() = default;
    Vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0.0f;
    float _totalDelayUnits = 0.0f;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Plays an animation on a sprite (the action's target must be a Sprite).
// It lasts the animation's duration times its loops; run it inside a
// RepeatForever to play for ever.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animation* getAnimation() const { return _animation; }
    // The index of the frame shown last, or -1 before the first.
    int getCurrentFrameIndex() const { return _currentFrame; }

    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

private:
    Animate() = default;
    bool initWithAnimation(Animation* animation);
    void show(double t);

    Animation* _animation = nullptr;
    std::vector<double> _splitTimes;  // where each frame starts within a loop, 0..1
    int _nextFrame = 0;
    int _currentFrame = -1;
    unsigned int _executedLoops = 0;
    SpriteFrame* _originalFrame = nullptr;
    Sprite* _sprite = nullptr;
};

class AnimationCache {
public:
    static AnimationCache* getInstance();
    static void reset();
    void addAnimation(Animation* animation, const std::string& name);
    // Null (and a log line) when no animation has that name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    ~AnimationCache();

private:
    AnimationCache() = default;
    std::unordered_map<std::string, Animation*> _animations;
};

}  // namespace engine
