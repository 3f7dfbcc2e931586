// Bones and their displays.
#include "armature/Bone.h"

#include <new>

#include "armature/Armature.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace engine {

// Keeps a bone's list of displays and tracks in _shown the one that hangs under the armature. A
// change made through addDisplay(), removeDisplay() or changeDisplayWithIndex() ends in
// refreshDisplay(), which compares the node at the current index with _shown and swaps them under
// the armature when they differ. _shown is a bare pointer, so it is cleared when its node is taken
// out.
Bone* Bone::create(const std::string& name, Armature* armature) {
    Bone* bone = new (std::nothrow) Bone(name, armature);
    if (bone) bone->autorelease();
    return bone;
}

void Bone::addDisplay(Node* display, int index) {
    if (!display) return;
    if (index < 0 || index >= static_cast<int>(_displays.size())) {
        _displays.pushBack(display);
    } else {
        Node* old = _displays.at(static_cast<size_t>(index));
        // The shown node leaves the armature while the list still has it, and _shown is cleared so
        // that refreshDisplay() puts up the replacement.
        if (old == _shown && old != display && _armature && old->getParent() == _armature) {
            _armature->removeChild(old, true);
            _shown = nullptr;
        }
        _displays.erase(static_cast<size_t>(index));
        _displays.insert(static_cast<size_t>(index), display);
    }
    refreshDisplay();
}

void Bone::removeDisplay(int index) {
    if (index < 0 || index >= static_cast<int>(_displays.size())) return;
    Node* old = _displays.at(static_cast<size_t>(index));
    if (old == _shown) {
        if (_armature && old->getParent() == _armature) _armature->removeChild(old, true);
        _shown = nullptr;
    }
    // The displays behind it move down while _displayIndex stays: with A, B and C and index 0
    // shown, removing A brings up B.
    _displays.erase(static_cast<size_t>(index));
    refreshDisplay();
}

void Bone::changeDisplayWithIndex(int index, bool force) {
    if (index >= static_cast<int>(_displays.size()) && !_displays.empty()) {
        ENGINE_LOG_WARN("bone \"%s\" has no display %d", _name.c_str(), index);
        return;
    }
    if (index == _displayIndex && !force) return;
    _displayIndex = index < 0 ? -1 : index;
    refreshDisplay();
}

Node* Bone::getDisplayRenderNode() const {
    return _shown;
}

void Bone::refreshDisplay() {
    Node* wanted = (_displayIndex >= 0) ? _displays.at(static_cast<size_t>(_displayIndex)) : nullptr;
    if (wanted == _shown) {
        // Still ours? The game may have removed it from the armature.
        if (wanted && _armature && wanted->getParent() == nullptr) _armature->addChild(wanted);
        return;
    }
    if (_shown && _armature && _shown->getParent() == _armature) _armature->removeChild(_shown, true);
    _shown = wanted;
    if (_shown && _armature && _shown->getParent() == nullptr) _armature->addChild(_shown);
}

void Bone::detach() {
    _armature = nullptr;
    _shown = nullptr;
    _displays.clear();
}

}  // namespace engine
