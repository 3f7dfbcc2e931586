// Reference counting for every engine object, and the autorelease pool that
// the frame loop drains at the end of each frame.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace engine {

class Ref {
public:
    virtual ~Ref();

    // Inline: the frame's walks retain and release every action and node
    // they step.
    void retain() { ++_referenceCount; }
    // Drops one reference; deletes the object when none is left.
    void release() {
        assert(_referenceCount > 0);
        if (--_referenceCount == 0) delete this;
    }
    // Hands one reference to the current frame's pool: it is released when the
    // pool drains at the end of the frame.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

protected:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

private:
    unsigned int _referenceCount = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { _objects.push_back(object); }
    // Releases every object added so far, including ones added while draining.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    std::vector<Ref*> _objects;
};

// Keeps an object alive for the lifetime of the guard (for callbacks that may
// remove their own owner).
class RefGuard {
public:
    explicit RefGuard(Ref* object) : _object(object) {
        if (_object) _object->retain();
    }
    ~RefGuard() {
        if (_object) _object->release();
    }
    RefGuard(const RefGuard&) = delete;
    RefGuard& operator=(const RefGuard&) = delete;

private:
    Ref* _object;
};

}  // namespace engine
