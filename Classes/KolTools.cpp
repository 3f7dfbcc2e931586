/*
 * Gives the battle code stateless helpers for sprites, labels, bars and plane geometry. The
 * builders return objects without a parent, or null on failure, and the caller must add them to a
 * scene. Bad input to the animation and label helpers is logged; the geometry helpers are plain
 * arithmetic on their arguments.
 */
#include "KolTools.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "actions/Actions.h"
#include "base/Log.h"
#include "scene/Animation.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

// A cell size cut toward zero; what cannot be a cell size (negative, NaN,
// huge) is logged and read as 0.
int wholeCell(float value, const char* what, const std::string& file) {
    // Written as a negated >= because every comparison with NaN is false, so NaN lands here too.
    // The upper bound keeps the cast below within int range.
    if (!(value >= 0.0f) || value > static_cast<float>(std::numeric_limits<int>::max() / 2)) {
        ENGINE_LOG_WARN("KolTools: bad cell %s %g for \"%s\", using 0", what, static_cast<double>(value), file.c_str());
        return 0;
    }
    // 24.9 becomes 24.
    return static_cast<int>(value);
}

}  // namespace

void KolTools::createSpriteAnimation(Sprite*& sprite, std::string fileName, int frameCount, int loops, float delay) {
    if (!sprite) {
        ENGINE_LOG_WARN("KolTools: no sprite to animate with \"%s\"", fileName.c_str());
        return;
    }
    // The frame number is the one character before the first '.', so only
    // the single digits 0 to 9 can be written there.
    if (frameCount < 1 || frameCount > 10) {
        ENGINE_LOG_WARN("KolTools: frame count %d for \"%s\" is outside 1 to 10, no animation", frameCount,
                        fileName.c_str());
        return;
    }
    // The first '.' of the whole string counts, folders included. In "run0.png" dot is 4 and digit
    // is 3, so four frames are run0.png to run3.png.
    size_t dot = fileName.find('.');
    size_t digit;
    if (dot == std::string::npos) {
        if (fileName.empty()) {
            ENGINE_LOG_WARN("KolTools: empty frame name, no animation");
            return;
        }
        digit = fileName.size() - 1;
    } else if (dot == 0) {
        ENGINE_LOG_WARN("KolTools: no frame character before '.' in \"%s\", no animation", fileName.c_str());
        return;
    } else {
        digit = dot - 1;
    }
    // The cast matters: isdigit is undefined for negative values, which a plain char may hold for
    // non-ASCII bytes.
    if (!std::isdigit(static_cast<unsigned char>(fileName[digit]))) {
        ENGINE_LOG_WARN("KolTools: frame character '%c' of \"%s\" is not a digit, no animation", fileName[digit],
                        fileName.c_str());
        return;
    }

    Animation* animation = Animation::create();
    for (int i = 0; i < frameCount; ++i) {
        // The given digit is overwritten, so the animation starts at frame 0 even when the name
        // held another digit. The name is a by-value copy, so the caller's string stays as it was.
        fileName[digit] = static_cast<char>('0' + i);
        animation->addSpriteFrameWithFile(fileName);
    }
    animation->setDelayPerUnit(delay);
    // -1 becomes the largest unsigned count: in practice until the sprite is
    // removed.
    animation->setLoops(static_cast<unsigned int>(loops));
    sprite->runAction(Animate::create(animation));
}

// A resume wakes every descendant, including one that was paused separately before the matching
// pause.
void KolTools::pauseOrResumeNode(Node* node, bool pause) {
    if (!node) return;
    // A snapshot, so that a node paused or resumed here cannot disturb the walk.
    Vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        if (!child) continue;
        if (pause)
            child->pause();
        else
            child->resume();
        pauseOrResumeNode(child, pause);
    }
}

// The map's first cell stands for '0', so the image must hold its digits in character order.
Label* KolTools::createLabelNum(const std::string& file, const Vec2& position, const Size& cellSize) {
    Label* label = Label::createWithCharMap(file, wholeCell(cellSize.width, "width", file),
                                            wholeCell(cellSize.height, "height", file), '0');
    if (!label) return nullptr;
    label->setPosition(position);
    label->setString("0");
    return label;
}

bool KolTools::isCollsionWithRect(const Vec2& centre1, const Size& size1, const Vec2& centre2, const Size& size2) {
    // Two boxes 10 wide overlap in x at a centre distance of 9 but not at 10. Both axes must
    // overlap, so y is tested only when x passes.
    if (std::fabs(centre1.x - centre2.x) < size1.width / 2 + size2.width / 2) {
        return std::fabs(centre1.y - centre2.y) < size1.height / 2 + size2.height / 2;
    }
    return false;
}

float KolTools::getAngle(const Vec2& target, const Vec2& from) {
    float dx = target.x - from.x;
    float dy = target.y - from.y;
    // Negated because atan2 grows anticlockwise while node rotation grows clockwise: a target
    // straight above gives 90 and returns -90. The factor is 180 / pi.
    return -(std::atan2(dy, dx) * 57.29578f);
}

float KolTools::getDistanceOfTwoPoint(const Vec2& a, const Vec2& b) {
    float dx = a.x - b.x;
    float dy = a.y - b.y;
    // Summed in double so that large differences do not overflow or lose digits when squared; dx 3
    // and dy 4 give 5.
    double sum = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    return static_cast<float>(std::sqrt(sum));
}

ProgressTimer* KolTools::createProgressBar(const std::string& file, const Vec2& position, int midpointX) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::create(file));
    if (!bar) return nullptr;
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint(Vec2(static_cast<float>(midpointX), 0.0f));
    // A rate of 1 in x and 0 in y lets the percentage change the width alone; midpointX 0 anchors
    // the left edge and 1 the right.
    bar->setBarChangeRate(Vec2(1.0f, 0.0f));
    bar->setPosition(position);
    return bar;
}

}  // namespace Vantor
