// Particle effects loaded from particle-designer files (.plist): an emitter
// that sends out particles for its duration (or for ever) and lets each live
// its life, in gravity or radius mode. A finite system can remove itself
// once its last particle has died. A missing or damaged file gives a small
// placeholder burst with a fixed lifetime (PLACEHOLDER_LIFETIME), logged: a
// damaged file at every use, a missing one once, counted with the other
// missing assets (FileUtils::noteMissingAssetOnce).
#pragma once

#include <random>
#include <string>
#include <vector>

#include "scene/BlendFunc.h"
#include "scene/Node.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class PositionType { FREE, RELATIVE, GROUPED };
    enum class Mode { GRAVITY, RADIUS };
    static constexpr float DURATION_INFINITY = -1.0f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.0f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.0f;
    // How long a placeholder system lives: it emits for half of it and its
    // particles live the other half.
    static constexpr float PLACEHOLDER_LIFETIME = 1.0f;

    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int count);
    ~ParticleSystem() override;

    bool initWithFile(const std::string& plistFile);
    bool initWithTotalParticles(int count);

    // --- state ------------------------------------------------------------
    bool isActive() const { return _active; }
    bool isPlaceholder() const { return _placeholder; }
    int getParticleCount() const { return static_cast<int>(_particles.size()); }
    bool isFull() const { return getParticleCount() >= _totalParticles; }
    void stopSystem();
    void resetSystem();
    // A finite system that is done (stopped and empty) leaves its parent.
    void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }

    // --- emitter ----------------------------------------------------------
    void setDuration(float seconds) { _duration = seconds; }
    float getDuration() const { return _duration; }
    void setTotalParticles(int count);
    int getTotalParticles() const { return _totalParticles; }
    void setEmissionRate(float perSecond) { _emissionRate = perSecond; }
    float getEmissionRate() const { return _emissionRate; }
    void setPositionType(PositionType type) { _positionType = type; }
    PositionType getPositionType() const { return _positionType; }
    void setEmitterMode(Mode mode) { _mode = mode; }
    Mode getEmitterMode() const { return _mode; }
    void setSourcePosition(const Vec2& p) { _sourcePosition = p; }
    void setPosVar(const Vec2& v) { _posVar = v; }
    void setLife(float life) { _life = life; }
    void setLifeVar(float v) { _lifeVar = v; }
    float getLife() const { return _life; }
    void setAngle(float degrees) { _angle = degrees; }
    void setAngleVar(float v) { _angleVar = v; }
    void setSpeed(float speed) { _speed = speed; }
    void setSpeedVar(float v) { _speedVar = v; }
    void setGravity(const Vec2& g) { _gravity = g; }
    void setStartSize(float s) { _startSize = s; }
    void setStartSizeVar(float v) { _startSizeVar = v; }
    void setEndSize(float s) { _endSize = s; }
    void setEndSizeVar(float v) { _endSizeVar = v; }
    void setStartColor(const Color4F& c) { _startColor = c; }
    void setStartColorVar(const Color4F& c) { _startColorVar = c; }
    void setEndColor(const Color4F& c) { _endColor = c; }
    void setEndColorVar(const Color4F& c) { _endColorVar = c; }

    // --- look -------------------------------------------------------------
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    ParticleSystem() = default;

    struct Particle {
        Vec2 pos;
        Vec2 startPos;
        Color4F color;
        Color4F deltaColor;
        float size = 0;
        float deltaSize = 0;
        float rotation = 0;
        float deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0;
        float tangentialAccel = 0;
        // radius mode
        float angle = 0;
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
    };

    void setUpPlaceholder(const std::string& name);
    bool readFile(const std::string& plistFile, std::string* error, bool* missing);
    void addParticle();
    float randomMinus1To1();
    Vec2 emitterWorldPosition() const;

    std::vector<Particle> _particles;
    std::mt19937 _random;
    bool _active = true;
    bool _placeholder = false;
    bool _autoRemoveOnFinish = false;
    float _elapsed = 0;
    float _emitCounter = 0;

    float _duration = DURATION_INFINITY;
    int _totalParticles = 0;
    float _emissionRate = 0;
    PositionType _positionType = PositionType::FREE;
    Mode _mode = Mode::GRAVITY;
    Vec2 _sourcePosition;
    Vec2 _posVar;
    float _life = 0, _lifeVar = 0;
    float _angle = 0, _angleVar = 0;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    Color4F _startColor, _startColorVar{0, 0, 0, 0}, _endColor, _endColorVar{0, 0, 0, 0};
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    // gravity mode
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0;
    float _radialAccel = 0, _radialAccelVar = 0;
    float _tangentialAccel = 0, _tangentialAccelVar = 0;
    bool _rotationIsDir = false;
    // radius mode
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0;
    float _rotatePerSecond = 0, _rotatePerSecondVar = 0;
    float _yCoordFlipped = 1.0f;

    Texture2D* _texture = nullptr;  // retained
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::string _fileName;
};

// The form the game names; the same system.
class ParticleSystemQuad : public ParticleSystem {
public:
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* create();
    static ParticleSystemQuad* createWithTotalParticles(int count);

protected:
    ParticleSystemQuad() = default;
};

}  // namespace engine
