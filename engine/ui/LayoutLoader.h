// Builds a node tree from a layout file in our own JSON format. The game names
// its layouts with the editor's ".csb" names ("MainUI/TouSu/TouSuLayer.csb");
// those files hold this JSON.
//
// Format: an object whose "root" member is the root node (an object with a
// "type" may also stand alone). Every node is an object:
//   "type"      "Node" (default), "Layout" (or "Panel"), "Button", "ImageView",
//               "Text", "TextField", "EditBox", "Sprite", "ScrollView",
//               "PageView"; an unknown type builds a plain Node
//   "name", "tag", "zOrder"
//   "position" [x, y], "anchor" [x, y], "size" [w, h],
//   "scale" s or [sx, sy], "rotation" degrees, "visible", "opacity" 0-255,
//   "color" [r, g, b]
//   "children"  [nodes], drawn in order (ties of zOrder keep this order); the
//               children of a PageView are its pages, those of a ScrollView go
//               into its inner container
// Widgets: "touchEnabled", "enabled", "swallowTouches"; "plist": true takes
// the images below as sprite-frame names instead of files.
//   Button      "normal", "pressed", "disabled", "title", "titleFontSize"
//   ImageView   "image";  Sprite "image"
//   Layout      "clipping", "backgroundColor" [r, g, b(, a)], "backgroundImage"
//   Text        "text", "fontName", "fontSize", "textColor" [r, g, b(, a)]
//   TextField   "text", "placeholder", "maxLength", "fontName", "fontSize",
//               "password", "inputMode"
//   EditBox     "image", "text", "placeholder", "maxLength", "inputMode",
//               "returnType"
//   ScrollView  "direction" "vertical" | "horizontal" | "both" | "none",
//               "innerSize" [w, h]
//   PageView    "currentPage"
// inputMode: "any", "email", "numeric", "phone", "url", "decimal",
// "singleLine"; returnType: "default", "done", "send", "search", "go", "next".
// For image widgets a "size" fixes the box (the picture is stretched over
// it); without one the box follows the picture.
//
// Damaged input never crashes and never gives null: a missing or unparsable
// file logs one line and gives an empty Node; values of the wrong kind are
// skipped (one summary line per file); trees deeper than kMaxDepth or larger
// than kMaxNodes are cut there.
#pragma once

#include <string>

namespace engine {

class Node;

namespace ui {

class LayoutLoader {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxNodes = 4096;

    // The layout file found through the file search paths.
    static Node* createNode(const std::string& path);
    // The same from JSON text; `source` names it in log lines.
    static Node* createNodeFromString(const std::string& json, const std::string& source = "<text>");
};

}  // namespace ui

// The name the game's screens use.
using CSLoader = ui::LayoutLoader;

}  // namespace engine
