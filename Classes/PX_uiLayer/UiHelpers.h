// The menu screens' shared helpers for numbers and bars: a digit label drawn
// from a character-map image and its text (with an optional leading zero), a
// bar progress timer growing horizontally or vertically and its percentage,
// and a sprite's texture rectangle centred on the origin for touch tests.
// They are file-local (static) on purpose: each screen's source that includes
// this header has its own copy, and they keep no state.
#pragma once

#include <cstdio>

#include "base/Log.h"
#include "base/Types.h"
#include "scene/LabelAtlas.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

// A label of the digits of `file` (cells of cellWidth x cellHeight, '0'
// first) showing the value, at (x, y) with the given anchor, tag 1; no parent.
static inline engine::LabelAtlas* createIntAtlas(int value, const char* file, int cellWidth, int cellHeight, int x,
                                                 int y, float anchorX, float anchorY) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    engine::LabelAtlas* label = engine::LabelAtlas::create("0123456789", file ? file : "", cellWidth, cellHeight, '0');
    if (!label) return nullptr;
    label->setPosition(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
    label->setAnchorPoint(engine::Vec2(anchorX, anchorY));
    label->setString(text);
    label->setTag(1);
    return label;
}

// Shows the value; with leadingZero 1 the single digits 0 to 9 get a leading
// zero ("05", for the minutes and seconds of a countdown). Any other flag, and
// every other value (negative ones included: -5 stays "-5"), prints plainly.
static inline void setIntString(engine::LabelAtlas* label, int value, int leadingZero) {
    if (!label) {
        ENGINE_LOG_WARN("setIntString: no label for %d", value);
        return;
    }
    char text[16];
    if (leadingZero == 1 && value >= 0 && value <= 9)
        std::snprintf(text, sizeof text, "0%d", value);
    else
        std::snprintf(text, sizeof text, "%d", value);
    label->setString(text);
}

// A bar timer of `file` at (x, y): direction 1 grows from the left edge, any
// other value from the bottom edge. It shows nothing (0 %) until its
// percentage is set; no parent.
static inline engine::ProgressTimer* createBarTimer(const char* file, int x, int y, int direction) {
    engine::ProgressTimer* bar = engine::ProgressTimer::create(engine::Sprite::create(file ? file : ""));
    if (!bar) return nullptr;
    bar->setType(engine::ProgressTimer::Type::BAR);
    bar->setMidpoint(engine::Vec2(0.0f, 0.0f));
    bar->setBarChangeRate(direction == 1 ? engine::Vec2(1.0f, 0.0f) : engine::Vec2(0.0f, 1.0f));
    bar->setPosition(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
    return bar;
}

// The engine keeps the percentage within 0 to 100.
static inline void setTimerPercent(engine::ProgressTimer* bar, float percent) {
    if (!bar) {
        ENGINE_LOG_WARN("setTimerPercent: no bar timer");
        return;
    }
    bar->setPercentage(percent);
}

// The sprite's texture rectangle centred on (0, 0): a touch converted into the
// sprite's space from its anchor point hits the sprite when this holds it.
static inline engine::Rect centredTextureRect(const engine::Sprite* sprite) {
    if (!sprite) return engine::Rect();
    const engine::Rect& rect = sprite->getTextureRect();
    float w = rect.size.width;
    float h = rect.size.height;
    return engine::Rect(-w / 2, -h / 2, w, h);
}
