// A named part of an armature. Frame events name the bone that carries them,
// so handlers compare the bone they receive with armature->getBone(name).
// A bone can also show a node of the game's choosing as its display; the
// display is drawn as a child of the armature.
#pragma once

#include <string>

#include "base/Ref.h"
#include "base/Vector.h"

namespace engine {

class Armature;
class Node;

class Bone : public Ref {
public:
    static Bone* create(const std::string& name, Armature* armature);

    const std::string& getName() const { return _name; }
    Armature* getArmature() const { return _armature; }

    // Puts a display at `index` (replacing one there, or appending when the
    // index is past the end). The display at the current index is shown.
    void addDisplay(Node* display, int index);
    void removeDisplay(int index);
    // -1 shows nothing.
    void changeDisplayWithIndex(int index, bool force = false);
    int getDisplayIndex() const { return _displayIndex; }
    size_t getDisplayCount() const { return _displays.size(); }
    Node* getDisplayRenderNode() const;

private:
    friend class Armature;
    Bone(const std::string& name, Armature* armature) : _name(name), _armature(armature) {}
    void refreshDisplay();
    void detach();

    std::string _name;
    Armature* _armature;
    Vector<Node*> _displays;
    int _displayIndex = 0;
    Node* _shown = nullptr;
};

}  // namespace engine
