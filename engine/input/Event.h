/*
 * Carries the facts of one input to listener callbacks: a base event with type, target node and
 * stop flag, and keyboard and touch variants that fix the type in their constructors. The
 * dispatcher passes one event object from listener to listener, setting the target before each
 * callback, and reads the stop flag after it.
 */
#pragma once

namespace engine {

class Node;

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    // The node of the listener being called.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    Type _type;
    Node* _currentTarget = nullptr;
    // Nothing resets this, so each dispatch needs a fresh event.
    bool _stopped = false;
};

enum class KeyCode { None, Back, Menu, Enter, Space, Left, Right, Up, Down, Other };

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::Keyboard), _code(code), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _code; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _code;
    bool _pressed;
};

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    explicit EventTouch(Phase phase) : Event(Type::Touch), _phase(phase) {}
    Phase getPhase() const { return _phase; }

private:
    Phase _phase;
};

}  // namespace engine
