#include "base/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

Ref::~Ref() = default;

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; keep
    // draining until the pool is empty.
    std::vector<Ref*> batch;
    while (!_objects.empty()) {
        batch.swap(_objects);
        for (Ref* object : batch) object->release();
        batch.clear();
    }
    // The next frame fills the larger of the two buffers without growing it.
    if (batch.capacity() > _objects.capacity()) _objects.swap(batch);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
