// An offscreen picture the game paints into: clear it with a colour, then
// between begin() and end() draw nodes into it (drawNode); what was painted
// stays until the next clear and is shown, centred on the node's position,
// each frame. Children of a render texture are not drawn on their own.
//
// The canvas covers design space from (0, 0) to (width, height): a node
// painted into it lands where its own transform puts it, as if it were at
// the top of the scene, whoever its parent is. The painting is kept as a list
// of drawing calls that the backend replays into an offscreen layer.
#pragma once

#include "scene/Node.h"
#include "scene/RecordingRenderer.h"

namespace engine {

class Sprite;

class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    // The pixel format is the backend's business; accepted for callers.
    static RenderTexture* create(int width, int height, int pixelFormat);
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int width, int height);

    // Wipes the canvas to a colour (components 0..1).
    void clear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a);
    void begin();
    void end();
    bool isPainting() const { return _painting; }
    // Paints node and its subtree into the canvas (node's own transform from
    // the design-space origin). Outside begin/end it paints all the same.
    void drawNode(Node* node);
    // The canvas as a renderer, for nodes drawn by hand between begin and end.
    Renderer* getCanvasRenderer() { return &_canvas; }
    const RecordingRenderer& getCanvas() const { return _canvas; }
    const Color4B& getClearColor() const { return _clearColor; }

    // A sprite the size of the canvas, standing for the picture: its
    // opacity and blend apply when the canvas is shown. It is not a child.
    Sprite* getSprite() const { return _sprite; }

    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    RenderTexture() = default;

    RecordingRenderer _canvas;
    Color4B _clearColor{0, 0, 0, 0};
    int _width = 0;
    int _height = 0;
    bool _painting = false;
    Sprite* _sprite = nullptr;  // retained
};

}  // namespace engine
