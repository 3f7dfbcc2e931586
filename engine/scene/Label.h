// The general text label. The game draws all its numbers from character
// maps, so this is the character-map label in the form
// Label::createWithCharMap(image, cell width, cell height, first character)
// followed by setString; unlike LabelAtlas it is centred on its position.
#pragma once

#include <string>

#include "scene/LabelAtlas.h"

namespace engine {

class Label : public LabelAtlas {
public:
    ENGINE_CREATE_FUNC(Label)
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    bool init() override;

protected:
    Label() = default;
};

}  // namespace engine
