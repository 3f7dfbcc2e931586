/*
 * Runs particle effects: an emitter sends out particles, update ages and moves them, and draw
 * paints each as a small square. Settings come from a particle file or from the setters, and
 * addParticle turns each pair of base value and variance into one particle's own start values and
 * per-second changes. After that a particle no longer looks at the emitter's settings, apart from
 * the mode, gravity, vertical flip and position type, which are read live. Positions are kept
 * relative to the emitter, and draw corrects them for any movement since birth. Updates are
 * scheduled only between onEnter and onExit.
 */
#include "scene/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "assets/FileUtils.h"
#include "assets/ImageDecoder.h"
#include "assets/Plist.h"
#include "assets/Texture2D.h"
#include "assets/TextureCache.h"
#include "base/Log.h"
#include "scene/Renderer.h"

namespace engine {
namespace {

// Each system draws from a generator of its own, seeded from a count of
// systems made, so effects never disturb the game's random sequence and a
// run replays the same.
std::atomic<uint32_t> systemsMade{0};

// Draw multiplies the result by a 0 to 255 colour and casts it to a byte, so a value outside 0 to
// 1 must not get through.
float clampColor(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

}  // namespace

// --------------------------------------------------------------- factories

template <class T>
static T* finish(T* system, bool ok) {
    // Takes over a half-built system: on success it goes to the autorelease pool, so a caller who
    // keeps it must retain it or add it to a parent. On failure it is deleted, which does nothing
    // for the null left by a failed allocation.
    if (system && ok) {
        system->autorelease();
        return system;
    }
    delete system;
    return nullptr;
}

// A missing or damaged file does not give null here, because initWithFile falls back to a
// placeholder. Null means that the allocation or the node's own set-up failed.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* s = new (std::nothrow) ParticleSystem();
    return finish(s, s && s->initWithFile(plistFile));
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* s = new (std::nothrow) ParticleSystem();
    return finish(s, s && s->initWithTotalParticles(count));
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* s = new (std::nothrow) ParticleSystemQuad();
    return finish(s, s && s->initWithFile(plistFile));
}

// With room for zero particles isFull() is true from the start, so nothing is sent out until
// setTotalParticles and an emission rate are set.
ParticleSystemQuad* ParticleSystemQuad::create() {
    return createWithTotalParticles(0);
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
    auto* s = new (std::nothrow) ParticleSystemQuad();
    return finish(s, s && s->initWithTotalParticles(count));
}

ParticleSystem::~ParticleSystem() {
    if (_texture) _texture->release();
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    // Each system takes the next count, so two systems with the same settings still scatter
    // differently, while the same order of creation gives the same seeds again.
    _random.seed(0x5eed0000u + systemsMade.fetch_add(1));
    setTotalParticles(count);
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    return true;
}

// Negative counts become zero. Lowering the limit below the number of live particles removes none
// of them; it only holds back new ones until enough have died. The emission rate is not worked out
// again.
void ParticleSystem::setTotalParticles(int count) {
    _totalParticles = std::max(0, count);
    _particles.reserve(static_cast<size_t>(_totalParticles));
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    // Comes before the file is read, so the node and the random generator are ready for the
    // placeholder as well.
    if (!initWithTotalParticles(0)) return false;
    _fileName = plistFile;
    std::string error;
    bool missing = false;
    if (!readFile(plistFile, &error, &missing)) {
        // A missing file is counted with the other missing assets (and named
        // once with each one named); a damaged one is always said.
        if (!missing || FileUtils::noteMissingAssetOnce(plistFile))
            ENGINE_LOG_WARN("particle file \"%s\" %s; showing a placeholder burst of %g s", plistFile.c_str(),
                            error.c_str(), PLACEHOLDER_LIFETIME);
        // Every failing return in readFile comes before its first setting is stored, so the
        // placeholder starts from the defaults and not from a half-read file.
        setUpPlaceholder(plistFile);
    }
    return true;
}

// Sixteen particles over 0.5 s gives a rate of 32 a second, and an angle of 90 plus or minus 180
// degrees sends them in all directions. The total must be set before the rate, which is derived
// from it. With no texture, draw falls back to plain coloured squares.
void ParticleSystem::setUpPlaceholder(const std::string& name) {
    _placeholder = true;
    _mode = Mode::GRAVITY;
    _positionType = PositionType::RELATIVE;
    setTotalParticles(16);
    _duration = PLACEHOLDER_LIFETIME * 0.5f;
    _life = PLACEHOLDER_LIFETIME * 0.5f;
    _lifeVar = 0.0f;
    _emissionRate = static_cast<float>(_totalParticles) / _duration;
    _angle = 90.0f;
    _angleVar = 180.0f;
    _speed = 90.0f;
    _speedVar = 30.0f;
    _gravity = Vec2::ZERO;
    _startSize = 14.0f;
    _startSizeVar = 4.0f;
    _endSize = 4.0f;
    _endSizeVar = 0.0f;
    // A colour of the file's own, so different missing effects look apart.
    Color3B tint = Texture2D::createPlaceholder(name, Size(1, 1))->placeholderTint();
    _startColor = Color4F(tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f, 1.0f);
    _startColorVar = Color4F(0, 0, 0, 0);
    _endColor = Color4F(_startColor.r, _startColor.g, _startColor.b, 0.0f);
    _endColorVar = Color4F(0, 0, 0, 0);
    setTexture(nullptr);
}

// Returns false with a reason in error, and sets missing only when no path was found, so that the
// caller can tell an absent file from a damaged one. Only the particle limit and the lifespan are
// required; other absent keys take the fallback given to num, zero unless stated.
bool ParticleSystem::readFile(const std::string& plistFile, std::string* error, bool* missing) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(plistFile);
    if (path.empty()) {
        *error = "not found";
        *missing = true;
        return false;
    }
    PlistValue d;
    std::string parseError;
    if (!parsePlist(files->getStringFromFile(path), &d, &parseError) || !d.isDict()) {
        *error = "is damaged (" + (parseError.empty() ? std::string("not a dictionary") : parseError) + ")";
        return false;
    }
    if (!d.has("maxParticles") || !d.has("particleLifespan")) {
        *error = "is damaged (no maxParticles or particleLifespan)";
        return false;
    }
    auto num = [&](const char* key, double fallback = 0.0) { return static_cast<float>(d[key].asNumber(fallback)); };
    setTotalParticles(static_cast<int>(num("maxParticles")));
    _angle = num("angle");
    _angleVar = num("angleVariance");
    // A file without a duration emits for ever.
    _duration = num("duration", DURATION_INFINITY);
    _blendFunc = BlendFunc{static_cast<unsigned>(num("blendFuncSource", blend::SRC_ALPHA)),
                           static_cast<unsigned>(num("blendFuncDestination", blend::ONE_MINUS_SRC_ALPHA))};
    _startColor = Color4F(num("startColorRed"), num("startColorGreen"), num("startColorBlue"), num("startColorAlpha"));
    _startColorVar = Color4F(num("startColorVarianceRed"), num("startColorVarianceGreen"),
                             num("startColorVarianceBlue"), num("startColorVarianceAlpha"));
    _endColor =
        Color4F(num("finishColorRed"), num("finishColorGreen"), num("finishColorBlue"), num("finishColorAlpha"));
    _endColorVar = Color4F(num("finishColorVarianceRed"), num("finishColorVarianceGreen"),
                           num("finishColorVarianceBlue"), num("finishColorVarianceAlpha"));
    _startSize = num("startParticleSize");
    _startSizeVar = num("startParticleSizeVariance");
    // Without a finish size the particles keep their start size, and the finish variance is then
    // ignored.
    _endSize = num("finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    _endSizeVar = num("finishParticleSizeVariance");
    // Moves the node itself and leaves _sourcePosition alone, so a later setPosition by the caller
    // replaces the file's position.
    setPosition(Vec2(num("sourcePositionx"), num("sourcePositiony")));
    _posVar = Vec2(num("sourcePositionVariancex"), num("sourcePositionVariancey"));
    _startSpin = num("rotationStart");
    _startSpinVar = num("rotationStartVariance");
    _endSpin = num("rotationEnd");
    _endSpinVar = num("rotationEndVariance");
    // Only the value 1 selects radius mode; any other value, or none, means gravity. Just the
    // chosen mode's settings are read, and the other mode's stay at their defaults.
    _mode = static_cast<int>(num("emitterType")) == 1 ? Mode::RADIUS : Mode::GRAVITY;
    if (_mode == Mode::GRAVITY) {
        _gravity = Vec2(num("gravityx"), num("gravityy"));
        _speed = num("speed");
        _speedVar = num("speedVariance");
        _radialAccel = num("radialAcceleration");
        _radialAccelVar = num("radialAccelVariance");
        _tangentialAccel = num("tangentialAcceleration");
        _tangentialAccelVar = num("tangentialAccelVariance");
        _rotationIsDir = d["rotationIsDir"].asBool();
    } else {
        // Particles travel from the maximum radius to the minimum: 100 to 20 over a life of 2 s
        // changes the radius by -40 a second.
        _startRadius = num("maxRadius");
        _startRadiusVar = num("maxRadiusVariance");
        _endRadius = num("minRadius");
        _endRadiusVar = num("minRadiusVariance");
        _rotatePerSecond = num("rotatePerSecond");
        _rotatePerSecondVar = num("rotatePerSecondVariance");
    }
    _life = num("particleLifespan");
    _lifeVar = num("particleLifespanVariance");
    // Sends out just enough to keep the system full: 100 particles living 2 s need 50 a second. A
    // lifespan of zero or less gives rate 0, which update takes as no emission.
    _emissionRate = _life > 0.0f ? static_cast<float>(_totalParticles) / _life : 0.0f;
    if (d["yCoordFlipped"].type != PlistValue::Type::None) _yCoordFlipped = num("yCoordFlipped", 1.0);
    // The flip is a factor on vertical movement, so zero would flatten the effect onto a line.
    if (_yCoordFlipped == 0.0f) _yCoordFlipped = 1.0f;

    // The texture: a file next to the particle file (or by its own name),
    // else the picture embedded in the file.
    std::string textureName = d["textureFileName"].asString();
    Texture2D* texture = nullptr;
    if (!textureName.empty()) {
        std::string beside = FileUtils::directoryOf(plistFile) + textureName;
        if (files->isFileExist(beside))
            texture = TextureCache::getInstance()->addImage(beside);
        else if (files->isFileExist(textureName))
            texture = TextureCache::getInstance()->addImage(textureName);
    }
    // The embedded picture is base64 text around compressed bytes. It is decoded only when no
    // texture came from a file, and without a texture name it is registered under a name made from
    // the particle file's, so that two such files do not share one.
    if (!texture && !d["textureImageData"].asString().empty()) {
        std::vector<unsigned char> packed, bytes;
        if (image::decodeBase64(d["textureImageData"].asString(), &packed) && image::inflate(packed, &bytes)) {
            texture = TextureCache::getInstance()->addImageFromData(
                textureName.empty() ? plistFile + "#texture" : textureName, bytes);
        } else {
            ENGINE_LOG_WARN("particle file \"%s\": its embedded texture is damaged", path.c_str());
        }
    }
    // A named texture that was found nowhere is still asked for by name, and whatever the cache
    // answers is used. Draw paints plain squares if that is null or a placeholder.
    if (!texture && !textureName.empty()) texture = TextureCache::getInstance()->addImage(textureName);
    setTexture(texture);
    return true;
}

// Holds one reference to the current texture, which the destructor gives back. Null is allowed and
// clears it.
void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

// ------------------------------------------------------------------ running

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Ends emission only: live particles play out their lives in update. Use resetSystem to start
// again, as it also sets the elapsed time back to zero.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _duration;
    _emitCounter = 0;
}

// Drops the live particles at once and restarts emission. The random generator runs on without a
// new seed, so a second run differs from the first.
void ParticleSystem::resetSystem() {
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// Each call advances this system's generator, so adding, removing or reordering calls in
// addParticle changes every later particle of a replayed run.
float ParticleSystem::randomMinus1To1() {
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(_random);
}

Vec2 ParticleSystem::emitterWorldPosition() const {
    return convertToWorldSpace(Vec2::ZERO);
}

void ParticleSystem::addParticle() {
    Particle p;
    // A large variance can push the life to zero; such a particle is still added, and removed in
    // the same update.
    p.timeToLive = std::max(0.0f, _life + _lifeVar * randomMinus1To1());
    p.pos = Vec2(_sourcePosition.x + _posVar.x * randomMinus1To1(), _sourcePosition.y + _posVar.y * randomMinus1To1());
    // Both ends are clamped before the change per second is taken, so the fade runs between
    // displayable colours. Red 0.9 with variance 0.3 and a draw of 0.5 gives 1.05, which becomes
    // 1.
    Color4F start(clampColor(_startColor.r + _startColorVar.r * randomMinus1To1()),
                  clampColor(_startColor.g + _startColorVar.g * randomMinus1To1()),
                  clampColor(_startColor.b + _startColorVar.b * randomMinus1To1()),
                  clampColor(_startColor.a + _startColorVar.a * randomMinus1To1()));
    Color4F end(clampColor(_endColor.r + _endColorVar.r * randomMinus1To1()),
                clampColor(_endColor.g + _endColorVar.g * randomMinus1To1()),
                clampColor(_endColor.b + _endColorVar.b * randomMinus1To1()),
                clampColor(_endColor.a + _endColorVar.a * randomMinus1To1()));
    p.color = start;
    // Stands in for a zero life as the divisor below, so that no rate of change becomes infinite.
    float life = p.timeToLive > 0.0f ? p.timeToLive : 1.0f;
    p.deltaColor =
        Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life);
    float startSize = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
    p.size = startSize;
    if (_endSize == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / life;
    }
    float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
    float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;
    // Remembers where the emitter was, in world space for FREE and in the parent's space for
    // RELATIVE, which must match what draw subtracts. GROUPED needs no record because those
    // particles move with the emitter.
    if (_positionType == PositionType::FREE)
        p.startPos = emitterWorldPosition();
    else if (_positionType == PositionType::RELATIVE)
        p.startPos = _position;
    float a = degreesToRadians(_angle + _angleVar * randomMinus1To1());
    if (_mode == Mode::GRAVITY) {
        float s = _speed + _speedVar * randomMinus1To1();
        p.dir = Vec2(std::cos(a), std::sin(a)) * s;
        p.radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
        p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();
        // Points the particle along its flight at birth only. The minus sign is there because
        // angles run counterclockwise while p.rotation is clockwise, as draw shows. The spin still
        // turns it from there.
        if (_rotationIsDir) p.rotation = -radiansToDegrees(p.dir.getAngle());
    } else {
        float startRadius = _startRadius + _startRadiusVar * randomMinus1To1();
        float endRadius = _endRadius + _endRadiusVar * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = _endRadius == START_RADIUS_EQUAL_TO_END_RADIUS ? 0.0f : (endRadius - startRadius) / life;
        p.angle = a;
        // Stored in radians, since update adds it straight to p.angle.
        p.degreesPerSecond = degreesToRadians(_rotatePerSecond + _rotatePerSecondVar * randomMinus1To1());
    }
    _particles.push_back(p);
}

// Emits first, then moves, so a new particle is aged by the full dt in the update that made it.
// Finishing and leaving the parent come last, once the dead have been removed.
void ParticleSystem::update(float dt) {
    // Leaving the parent below may drop the last outside reference, and this one keeps the object
    // alive until the function returns.
    RefGuard guard(this);
    if (_active && _emissionRate > 0.0f) {
        // Seconds between two particles. At 50 a second that is 0.02, so a step of 0.05 sends out
        // two and carries 0.01 over. Time does not build up while the system is full, so a long
        // full spell is not followed by a burst.
        float rate = 1.0f / _emissionRate;
        if (!isFull()) _emitCounter += dt;
        while (!isFull() && _emitCounter > rate) {
            addParticle();
            _emitCounter -= rate;
        }
        _elapsed += dt;
        if (_duration != DURATION_INFINITY && _duration < _elapsed) stopSystem();
    } else if (_active && _duration != DURATION_INFINITY) {
        _elapsed += dt;
        if (_duration < _elapsed) stopSystem();
    }

    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.0f) {
            // Fills the gap with the last particle instead of shifting the rest, so the drawing
            // order is not kept. The index stays put because the particle moved in has not been
            // stepped yet, and p must not be used after this.
            _particles[i] = _particles.back();
            _particles.pop_back();
            continue;
        }
        if (_mode == Mode::GRAVITY) {
            // Points away from the emitter's origin, so a positive radial acceleration pushes
            // outward and a positive tangential one pushes counterclockwise. A particle exactly on
            // the origin has no direction and gets neither.
            Vec2 radial = (p.pos.x != 0.0f || p.pos.y != 0.0f) ? p.pos.getNormalized() : Vec2::ZERO;
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _gravity;
            p.dir += accel * dt;
            p.pos += Vec2(p.dir.x, p.dir.y * _yCoordFlipped) * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius at each step, so the one chosen at
            // birth does not carry over. The minus signs put angle 0 to the left of the emitter.
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius * _yCoordFlipped);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Reached only after a stop, so an endless system stays until stopSystem is called. Nothing
    // after the removal may rely on the node still having a parent.
    if (!_active && _particles.empty() && _autoRemoveOnFinish && _parent) {
        unscheduleUpdate();
        removeFromParent(true);
    }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || _particles.empty() || _displayedOpacity == 0) return;
    bool textured = _texture && !_texture->isPlaceholder();
    // Free particles stay where they were sent out: draw them back by how far
    // the emitter has moved since (translation only).
    Vec2 now = _positionType == PositionType::FREE ? emitterWorldPosition() : Vec2::ZERO;
    // If a FREE emitter was at x 100 when it sent a particle and is now at 130, the particle is
    // drawn 30 further left and seems to stay put. RELATIVE does the same with the node's own
    // position, so those particles still follow a moving parent. GROUPED uses p.pos unchanged.
    for (const Particle& p : _particles) {
        Vec2 at = p.pos;
        if (_positionType == PositionType::FREE)
            at = p.pos + (p.startPos - now);
        else if (_positionType == PositionType::RELATIVE)
            at = p.pos + (p.startPos - _position);
        float r = -degreesToRadians(p.rotation);
        float c = std::cos(r), s = std::sin(r);
        AffineTransform local{c, s, -s, c, at.x, at.y};
        AffineTransform t = transform.concat(local);
        float half = p.size * 0.5f;
        // Centred on the origin, so that the particle turns about its own middle.
        Rect quad(-half, -half, p.size, p.size);
        Color4B color(static_cast<uint8_t>(clampColor(p.color.r) * _displayedColor.r),
                      static_cast<uint8_t>(clampColor(p.color.g) * _displayedColor.g),
                      static_cast<uint8_t>(clampColor(p.color.b) * _displayedColor.b),
                      static_cast<uint8_t>(clampColor(p.color.a) * _displayedOpacity));
        if (textured) {
            renderer->drawTexture(t, quad, _texture, Rect(Vec2::ZERO, _texture->getContentSize()), color, false, false,
                                  _blendFunc);
        } else {
            renderer->drawColorRect(t, quad, color);
        }
    }
}

}  // namespace engine
