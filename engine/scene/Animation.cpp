/*
 * Plays timed picture sequences on a sprite. An Animation holds frames with delays in units, an
 * Animate runs one as an interval action, and AnimationCache keeps animations by name.
 * initWithAnimation() turns the delays into start fractions of one loop, startWithTarget() rewinds
 * the playback position, and step() and update() both go through show(), which puts the latest due
 * frame on the sprite. Starting has to come before stepping, since it sets the sprite. Objects
 * made by the create functions are autoreleased, so whoever keeps one must retain it.
 */
#include "scene/Animation.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "assets/SpriteFrame.h"
#include "base/Log.h"
#include "scene/Sprite.h"

namespace engine {

// ------------------------------------------------------------ AnimationFrame

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    AnimationFrame* f = new (std::nothrow) AnimationFrame();
    if (!f) return nullptr;
    if (frame) frame->retain();
    f->_frame = frame;
    f->_delayUnits = delayUnits;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() {
    if (_frame) _frame->release();
}

AnimationFrame* AnimationFrame::clone() const {
    return create(_frame, _delayUnits);
}

// ----------------------------------------------------------------- Animation

Animation* Animation::create() {
    Animation* a = new (std::nothrow) Animation();
    if (a) a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* a = create();
    for (SpriteFrame* frame : frames) a->addSpriteFrame(frame);
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    Animation* a = create();
    a->setFrames(frames);
    a->_delayPerUnit = delayPerUnit;
    a->_loops = loops;
    return a;
}

// The total has to stay equal to the sum of the frames' delays, because Animate divides by it to
// place the frames in time.
void Animation::setFrames(const Vector<AnimationFrame*>& frames) {
    _frames = frames;
    _totalDelayUnits = 0.0f;
    for (AnimationFrame* f : _frames) _totalDelayUnits += f->getDelayUnits();
}

// A null frame is skipped, so a sprite frame that could not be made adds neither an entry nor
// time.
void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _frames.pushBack(AnimationFrame::create(frame, 1.0f));
    _totalDelayUnits += 1.0f;
}

void Animation::addSpriteFrameWithFile(const std::string& file) {
    addSpriteFrame(SpriteFrame::create(file));
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

Animation* Animation::clone() const {
    Animation* a = create();
    Vector<AnimationFrame*> frames;
    for (AnimationFrame* f : _frames) frames.pushBack(f->clone());
    a->setFrames(frames);
    a->_delayPerUnit = _delayPerUnit;
    a->_loops = _loops;
    a->_restoreOriginalFrame = _restoreOriginalFrame;
    return a;
}

// ------------------------------------------------------------------- Animate

Animate* Animate::create(Animation* animation) {
    Animate* a = new (std::nothrow) Animate();
    if (!a) return nullptr;
    if (!animation) {
        ENGINE_LOG_WARN("Animate: no animation given; the action ends at once");
        animation = Animation::create();
    }
    a->initWithAnimation(animation);
    a->autorelease();
    return a;
}

bool Animate::initWithAnimation(Animation* animation) {
    // Retained before the old one is released, so that passing the animation already held does not
    // destroy it.
    animation->retain();
    if (_animation) _animation->release();
    _animation = animation;
    double single = static_cast<double>(animation->getDuration());
    initWithDuration(static_cast<float>(single * animation->getLoops()));
    // Where each frame starts within one loop: delays of 1, 2 and 1 units give 0, 0.25 and 0.75.
    // show() reads this list by frame index, so no frames may be added to the animation while an
    // action uses it.
    _splitTimes.clear();
    double units = 0.0;
    double total = animation->getTotalDelayUnits();
    for (AnimationFrame* f : animation->getFrames()) {
        _splitTimes.push_back(total > 0.0 ? units / total : 0.0);
        units += f->getDelayUnits();
    }
    return true;
}

Animate::~Animate() {
    if (_animation) _animation->release();
    if (_originalFrame) _originalFrame->release();
}

Animate* Animate::clone() const {
    return create(_animation->clone());
}

// Delays travel with their frames: A for 1 unit then B for 2 becomes B for 2 then A for 1.
Animate* Animate::reverse() const {
    Vector<AnimationFrame*> frames;
    const auto& own = _animation->getFrames();
    for (size_t i = own.size(); i > 0; --i) frames.pushBack(own.at(i - 1)->clone());
    Animation* reversed = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    if (!_sprite) ENGINE_LOG_WARN("Animate: the target is not a sprite; nothing is shown");
    if (_originalFrame) {
        _originalFrame->release();
        _originalFrame = nullptr;
    }
    if (_sprite && _animation->getRestoreOriginalFrame()) {
        _originalFrame = _sprite->getSpriteFrame();
        _originalFrame->retain();
    }
    _nextFrame = 0;
    _currentFrame = -1;
    _executedLoops = 0;
}

// The original frame goes back on before the sprite pointer is cleared.
void Animate::stop() {
    if (_sprite && _originalFrame && _animation->getRestoreOriginalFrame()) _sprite->setSpriteFrame(_originalFrame);
    _sprite = nullptr;
    ActionInterval::stop();
}

void Animate::step(float dt) {
    // Time is kept in double precision: a "forever" animation of 2^32 loops
    // lasts billions of seconds, where a float t would lose the frame.
    _elapsed += dt;
    // A duration of zero, as with zero loops, ends on the first step, which then shows the last
    // frame.
    bool end = !(_duration > 0.0f && _elapsed + ACTION_TIME_EPSILON < _duration);
    if (end) _done = true;
    show(end ? 1.0 : std::max(0.0, _elapsed / static_cast<double>(_duration)));
}

void Animate::update(float t) {
    show(static_cast<double>(t));
}

// Splits overall progress into a loop number and a place in that loop: with 2 loops, 0.6 gives
// 1.2, so loop 1 at 0.2. A new loop rewinds the frame position. Progress 1 is not split, as it
// would wrap to 0 and miss the last frame. Within a loop the position only moves forward.
void Animate::show(double t) {
    if (t < 1.0) {
        double loops = t * _animation->getLoops();
        unsigned int loop = static_cast<unsigned int>(loops);
        if (loop > _executedLoops) {
            _nextFrame = 0;
            _executedLoops = loop;
        }
        t = loops - std::floor(loops);
    }
    const auto& frames = _animation->getFrames();
    int count = static_cast<int>(frames.size());
    int shown = -1;
    // A long step passes over several frames but sets only the last one due; when none is newly
    // due, the sprite is left alone.
    for (int i = _nextFrame; i < count; ++i) {
        // The small tolerance keeps rounding from showing a frame one step late.
        if (_splitTimes[static_cast<size_t>(i)] <= t + 1e-9) {
            shown = i;
            _nextFrame = i + 1;
        } else {
            break;
        }
    }
    if (shown >= 0) {
        _currentFrame = shown;
        if (_sprite) _sprite->setSpriteFrame(frames.at(static_cast<size_t>(shown))->getSpriteFrame());
    }
}

// ------------------------------------------------------------ AnimationCache

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache instance;
    return &instance;
}

void AnimationCache::reset() {
    AnimationCache* cache = getInstance();
    std::unordered_map<std::string, Animation*> old;
    // Emptied before the releases, so a destructor that reaches the cache finds no half-released
    // entries.
    old.swap(cache->_animations);
    for (auto& entry : old) entry.second->release();
}

AnimationCache::~AnimationCache() {
    for (auto& entry : _animations) entry.second->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retaining first keeps the animation alive when it is added again under the same name.
    animation->retain();
    auto it = _animations.find(name);
    if (it != _animations.end()) {
        it->second->release();
        it->second = animation;
    } else {
        _animations[name] = animation;
    }
}

// The cache keeps its own reference; a caller that needs the animation past its removal or
// replacement must retain it.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    if (it == _animations.end()) {
        ENGINE_LOG_WARN("AnimationCache: no animation named \"%s\"", name.c_str());
        return nullptr;
    }
    return it->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto it = _animations.find(name);
    if (it == _animations.end()) return;
    Animation* a = it->second;
    _animations.erase(it);
    a->release();
}

}  // namespace engine
