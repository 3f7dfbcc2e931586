#pragma once

#include <new>

// The two-phase factory: allocate, run init(), hand the object to the
// autorelease pool; null when init() fails.
#define ENGINE_CREATE_FUNC(Type)                  \
    static Type* create() {                       \
        Type* object = new (std::nothrow) Type(); \
        if (object && object->init()) {           \
            object->autorelease();                \
            return object;                        \
        }                                         \
        delete object;                            \
        return nullptr;                           \
    }
