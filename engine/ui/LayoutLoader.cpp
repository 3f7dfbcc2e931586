// The JSON layout reader. RapidJSON parses iteratively (no recursion on deep
// input); the tree is built with an explicit depth limit.
#include "ui/LayoutLoader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/FileUtils.h"
#include "base/Log.h"
#include "scene/Sprite.h"
#include "ui/Button.h"
#include "ui/EditBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextField.h"

namespace engine {
namespace ui {

namespace {

using Value = rapidjson::Value;

// Coordinates beyond this are nonsense; they are cut to it.
constexpr double kCoordinateLimit = 1.0e6;

// Turns one parsed layout into a tree of nodes. build makes a node and runs it through
// applyCommon, applyWidget, applySpecific and addChildren, which calls build again for each child.
// The node count, the problem count and the name in _where are shared by the whole tree, so one
// Builder serves one document. Bad values are counted on the way, not thrown, and reportProblems
// is called once at the end.
class Builder {
public:
    explicit Builder(const std::string& source) : _source(source) {}

    Node* build(const Value& node, int depth);

    // Logs one line for the whole layout however many values were bad, and nothing when all were
    // good.
    void reportProblems() const {
        if (_problems == 0) return;
        ENGINE_LOG_WARN("layout %s: %d bad or unsupported value(s) skipped (first: %s)", _source.c_str(), _problems,
                        _firstProblem.c_str());
    }

private:
    void problem(const std::string& where, const char* key) {
        // The count before the increment is tested, so only the first problem's text is built and
        // kept; later ones just add to the count.
        if (_problems++ == 0) _firstProblem = "node '" + where + "' field '" + key + "'";
    }

    // Each reader leaves `out` alone and returns false when the member is
    // absent; a present member of the wrong kind also counts as a problem.
    bool readNumber(const Value& obj, const char* key, double& out) {
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) return false;
        // NaN and infinity are turned away here because clamping does not make a usable number of
        // NaN.
        if (!it->value.IsNumber() || !std::isfinite(it->value.GetDouble())) {
            problem(_where, key);
            return false;
        }
        out = std::clamp(it->value.GetDouble(), -kCoordinateLimit, kCoordinateLimit);
        return true;
    }
    bool readInt(const Value& obj, const char* key, int& out, int low, int high) {
        double v = 0.0;
        if (!readNumber(obj, key, v)) return false;
        // Rounds down first and clamps second: with limits 0 and 255, 2.7 gives 2, -0.5 gives -1
        // and then 0, and 300 gives 255. Clamping while still a double keeps the cast within the
        // range of int.
        out = static_cast<int>(std::clamp(std::floor(v), static_cast<double>(low), static_cast<double>(high)));
        return true;
    }
    bool readBool(const Value& obj, const char* key, bool& out) {
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) return false;
        if (!it->value.IsBool()) {
            problem(_where, key);
            return false;
        }
        out = it->value.GetBool();
        return true;
    }
    bool readString(const Value& obj, const char* key, std::string& out) {
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) return false;
        if (!it->value.IsString()) {
            problem(_where, key);
            return false;
        }
        // The length is passed along, so a string with a zero character inside is kept whole.
        out.assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    }
    // An array of `count` finite numbers.
    bool readNumbers(const Value& obj, const char* key, double* out, unsigned minCount, unsigned maxCount,
                     unsigned* got = nullptr) {
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) return false;
        const Value& v = it->value;
        // The array must hold between minCount and maxCount items. The upper bound also protects
        // `out`, which needs room for maxCount numbers.
        if (!v.IsArray() || v.Size() < minCount || v.Size() > maxCount) {
            problem(_where, key);
            return false;
        }
        // All items are checked before the first one is written, so a bad third number cannot
        // leave `out` half changed.
        for (unsigned i = 0; i < v.Size(); ++i) {
            if (!v[i].IsNumber() || !std::isfinite(v[i].GetDouble())) {
                problem(_where, key);
                return false;
            }
        }
        for (unsigned i = 0; i < v.Size(); ++i)
            out[i] = std::clamp(v[i].GetDouble(), -kCoordinateLimit, kCoordinateLimit);
        if (got) *got = v.Size();
        return true;
    }
    bool readVec2(const Value& obj, const char* key, Vec2& out) {
        // Left unset on purpose: the two values are read only after readNumbers has succeeded, and
        // with both limits at 2 it has then filled both.
        double n[2];
        if (!readNumbers(obj, key, n, 2, 2)) return false;
        out = Vec2(static_cast<float>(n[0]), static_cast<float>(n[1]));
        return true;
    }
    bool readSize(const Value& obj, const char* key, Size& out) {
        double n[2];
        if (!readNumbers(obj, key, n, 2, 2)) return false;
        // Negative sides become 0, so [-5, 20] gives a size of 0 by 20.
        out = Size(static_cast<float>(std::max(0.0, n[0])), static_cast<float>(std::max(0.0, n[1])));
        return true;
    }
    // Rounds to the nearest whole number, then cuts to the range of a byte: 127.5 gives 128, 300
    // gives 255 and -4 gives 0.
    static uint8_t channel(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
    bool readColor(const Value& obj, const char* key, Color4B& out) {
        // The fourth value stands when the array has only three numbers, so a colour without alpha
        // is fully opaque.
        double n[4] = {255, 255, 255, 255};
        if (!readNumbers(obj, key, n, 3, 4)) return false;
        out = Color4B(channel(n[0]), channel(n[1]), channel(n[2]), channel(n[3]));
        return true;
    }

    Node* makeNode(const std::string& type, const Value& obj);
    void applyCommon(Node* node, const Value& obj);
    void applyWidget(Widget* widget, const Value& obj);
    void applySpecific(Node* node, const Value& obj);
    InputMode readInputMode(const Value& obj);
    void addChildren(Node* node, const Value& obj, int depth);

    std::string _source;
    // The name of the node being read, used in problem texts. build and addChildren change it for
    // a while and must put it back, or later problems would be blamed on the wrong node.
    std::string _where = "?";
    int _problems = 0;
    std::string _firstProblem;
    // Nodes built so far in the whole tree, not per level; build compares it with kMaxNodes.
    int _nodes = 0;
    // Set when a node is first dropped for depth or count, so that a huge file adds one problem
    // for this and not thousands.
    bool _reportedLimit = false;
};

// Picks the class from the type name, which is matched exactly, case included. Only what a factory
// needs as an argument is read here; everything else is set afterwards by the apply methods. An
// image name that is absent stays empty and is passed on like that.
Node* Builder::makeNode(const std::string& type, const Value& obj) {
    bool plist = false;
    readBool(obj, "plist", plist);
    Widget::TextureResType res = plist ? Widget::TextureResType::PLIST : Widget::TextureResType::LOCAL;
    // An absent or non-string "type" leaves the name empty and so ends up here as well.
    if (type.empty() || type == "Node") return Node::create();
    if (type == "Layout" || type == "Panel") return Layout::create();
    if (type == "Button") {
        std::string normal, pressed, disabled;
        readString(obj, "normal", normal);
        readString(obj, "pressed", pressed);
        readString(obj, "disabled", disabled);
        return Button::create(normal, pressed, disabled, res);
    }
    if (type == "ImageView") {
        std::string image;
        readString(obj, "image", image);
        return ImageView::create(image, res);
    }
    if (type == "Text" || type == "Label") return Text::create();
    if (type == "TextField") return TextField::create();
    if (type == "EditBox") {
        std::string image;
        // This factory takes the size as an argument, so it is read ahead of applyCommon, which
        // reads the same member again. Without a "size" the default Size is passed.
        Size size;
        readString(obj, "image", image);
        readSize(obj, "size", size);
        return EditBox::create(size, image, res);
    }
    if (type == "Sprite") {
        std::string image;
        readString(obj, "image", image);
        // Without an image name no file or frame is looked up.
        if (image.empty()) return Sprite::create();
        return plist ? Sprite::createWithSpriteFrameName(image) : Sprite::create(image);
    }
    if (type == "ScrollView") return ScrollView::create();
    if (type == "PageView") return PageView::create();
    // The node is still built, so its children and common members are not lost with the unknown
    // type.
    problem(_where, "type");
    return Node::create();
}

// Sets the members that every node type shares. A setter is called only when its member was read,
// so an absent or bad value leaves what the factory chose.
void Builder::applyCommon(Node* node, const Value& obj) {
    int tag = 0;
    if (readInt(obj, "tag", tag, -1000000000, 1000000000)) node->setTag(tag);
    Size size;
    // The size is read before the type test, so a malformed one is counted for a sprite too,
    // though a sprite's size is never changed here.
    if (readSize(obj, "size", size) && !dynamic_cast<Sprite*>(node)) {
        // Comes before setContentSize so that the widget is already set to hold a given box when
        // the size from the file arrives.
        if (auto* widget = dynamic_cast<Widget*>(node)) widget->ignoreContentAdaptWithSize(false);
        node->setContentSize(size);
    }
    Vec2 v;
    if (readVec2(obj, "anchor", v)) node->setAnchorPoint(v);
    if (readVec2(obj, "position", v)) node->setPosition(v);
    auto scale = obj.FindMember("scale");
    if (scale != obj.MemberEnd()) {
        double s = 1.0;
        // The kind is looked at first because readNumber would count a valid [sx, sy] pair as a
        // problem. Anything that is not a number goes to readVec2, which reports it if it is not a
        // pair either.
        if (scale->value.IsNumber()) {
            if (readNumber(obj, "scale", s)) node->setScale(static_cast<float>(s));
        } else if (readVec2(obj, "scale", v)) {
            node->setScale(v.x, v.y);
        }
    }
    double rotation = 0.0;
    if (readNumber(obj, "rotation", rotation)) node->setRotation(static_cast<float>(rotation));
    bool visible = true;
    if (readBool(obj, "visible", visible)) node->setVisible(visible);
    int opacity = 255;
    if (readInt(obj, "opacity", opacity, 0, 255)) node->setOpacity(static_cast<uint8_t>(opacity));
    Color4B color;
    // Only the three colour channels are used; a fourth number is accepted but dropped, since
    // "opacity" sets the transparency.
    if (readColor(obj, "color", color)) node->setColor(Color3B(color.r, color.g, color.b));
}

// One variable serves all three flags. That works because each reader overwrites it on success and
// each setter runs only then.
void Builder::applyWidget(Widget* widget, const Value& obj) {
    bool flag = false;
    if (readBool(obj, "touchEnabled", flag)) widget->setTouchEnabled(flag);
    if (readBool(obj, "enabled", flag)) widget->setEnabled(flag);
    if (readBool(obj, "swallowTouches", flag)) widget->setSwallowTouches(flag);
}

// An absent, non-string or unknown mode all give ANY, and the last two are counted as problems.
// The callers set the result without a test, so a field with no "inputMode" is explicitly set to
// ANY.
InputMode Builder::readInputMode(const Value& obj) {
    std::string mode;
    if (!readString(obj, "inputMode", mode)) return InputMode::ANY;
    if (mode == "any") return InputMode::ANY;
    if (mode == "email") return InputMode::EMAIL_ADDRESS;
    if (mode == "numeric") return InputMode::NUMERIC;
    if (mode == "phone") return InputMode::PHONE_NUMBER;
    if (mode == "url") return InputMode::URL;
    if (mode == "decimal") return InputMode::DECIMAL;
    if (mode == "singleLine") return InputMode::SINGLE_LINE;
    problem(_where, "inputMode");
    return InputMode::ANY;
}

// Sets the members that belong to one type. The first chain takes at most one branch; the Layout
// and ScrollView parts below stand outside it, because a ScrollView is also a Layout and needs
// both. `text`, `number` and the rest are scratch values, used only right after a successful read.
void Builder::applySpecific(Node* node, const Value& obj) {
    std::string text;
    double number = 0.0;
    int count = 0;
    bool flag = false;
    Color4B color;
    if (auto* button = dynamic_cast<Button*>(node)) {
        if (readString(obj, "title", text)) button->setTitleText(text);
        if (readNumber(obj, "titleFontSize", number)) button->setTitleFontSize(static_cast<float>(number));
    } else if (auto* label = dynamic_cast<Text*>(node)) {
        if (readString(obj, "text", text)) label->setString(text);
        if (readString(obj, "fontName", text)) label->setFontName(text);
        if (readNumber(obj, "fontSize", number)) label->setFontSize(static_cast<float>(number));
        if (readColor(obj, "textColor", color)) label->setTextColor(color);
    } else if (auto* field = dynamic_cast<TextField*>(node)) {
        // A length of 0 means no limit: 20 sets the limit and turns it on, 0 turns it off. Limit
        // and input mode are set before the text, so the field already has them when setString
        // runs.
        if (readInt(obj, "maxLength", count, 0, 1000000)) {
            field->setMaxLength(count);
            field->setMaxLengthEnabled(count > 0);
        }
        field->setInputMode(readInputMode(obj));
        if (readString(obj, "text", text)) field->setString(text);
        if (readString(obj, "placeholder", text)) field->setPlaceHolder(text);
        if (readString(obj, "fontName", text)) field->setFontName(text);
        if (readNumber(obj, "fontSize", number)) field->setFontSize(static_cast<float>(number));
        if (readBool(obj, "password", flag)) field->setPasswordEnabled(flag);
    } else if (auto* box = dynamic_cast<EditBox*>(node)) {
        // No separate on/off switch here: a 0 is handed to the box as it is.
        if (readInt(obj, "maxLength", count, 0, 1000000)) box->setMaxLength(count);
        box->setInputMode(readInputMode(obj));
        if (readString(obj, "text", text)) box->setText(text);
        if (readString(obj, "placeholder", text)) box->setPlaceHolder(text);
        if (readString(obj, "returnType", text)) {
            static const std::pair<const char*, KeyboardReturnType> kTypes[] = {
                {"default", KeyboardReturnType::DEFAULT}, {"done", KeyboardReturnType::DONE},
                {"send", KeyboardReturnType::SEND},       {"search", KeyboardReturnType::SEARCH},
                {"go", KeyboardReturnType::GO},           {"next", KeyboardReturnType::NEXT}};
            // The names in the table differ, so at most one entry matches. With no match the box
            // keeps the return type it had, and the value is counted as a problem.
            bool known = false;
            for (const auto& entry : kTypes) {
                if (text == entry.first) {
                    box->setReturnType(entry.second);
                    known = true;
                }
            }
            if (!known) problem(_where, "returnType");
        }
    }
    if (auto* layout = dynamic_cast<Layout*>(node)) {
        if (readBool(obj, "clipping", flag)) layout->setClippingEnabled(flag);
        if (readColor(obj, "backgroundColor", color)) {
            // A layout starts with the type NONE and draws no colour, so giving a colour must also
            // switch the fill on. The fill's alpha goes to its own opacity: [10, 20, 30] fills at
            // 255, [10, 20, 30, 128] at 128.
            layout->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
            layout->setBackGroundColor(Color3B(color.r, color.g, color.b));
            layout->setBackGroundColorOpacity(color.a);
        }
        if (readString(obj, "backgroundImage", text)) layout->setBackGroundImage(text);
    }
    // A PageView is a ScrollView too but is left out: it scrolls horizontally from init on, and
    // layoutPages works out its inner size from the number of pages. Other values would break the
    // page positions.
    if (auto* scroll = dynamic_cast<ScrollView*>(node); scroll && !dynamic_cast<PageView*>(node)) {
        if (readString(obj, "direction", text)) {
            if (text == "vertical")
                scroll->setDirection(ScrollView::Direction::VERTICAL);
            else if (text == "horizontal")
                scroll->setDirection(ScrollView::Direction::HORIZONTAL);
            else if (text == "both")
                scroll->setDirection(ScrollView::Direction::BOTH);
            else if (text == "none")
                scroll->setDirection(ScrollView::Direction::NONE);
            else
                problem(_where, "direction");
        }
        Size inner;
        // Relies on applyCommon having set the view's size, because the inner container is
        // stretched to at least the view: with a view of 300 by 200, an "innerSize" of [300, 100]
        // becomes 300 by 200.
        if (readSize(obj, "innerSize", inner)) scroll->setInnerContainerSize(inner);
    }
}

// Builds the children in file order and attaches each one. It runs last for a node, when its own
// size is already set; a PageView needs that, since it fits each page to its size as the page is
// added.
void Builder::addChildren(Node* node, const Value& obj, int depth) {
    auto it = obj.FindMember("children");
    if (it == obj.MemberEnd()) return;
    if (!it->value.IsArray()) {
        problem(_where, "children");
        return;
    }
    auto* pages = dynamic_cast<PageView*>(node);
    for (const Value& childValue : it->value.GetArray()) {
        Node* child = build(childValue, depth + 1);
        // Null means that the item was not an object or that a limit was hit. build has counted it
        // by then, and the other children go on.
        if (!child) continue;
        int z = 0;
        if (childValue.IsObject()) {
            // build has already put _where back to the parent, so the child's name is set again
            // while its "zOrder" is read. That member is read here and not in build because it is
            // an argument of addChild.
            std::string saved = _where;
            _where = child->getName();
            readInt(childValue, "zOrder", z, -1000000000, 1000000000);
            _where = saved;
        }
        auto* page = dynamic_cast<Widget*>(child);
        // For a page the z order is not used, and the size and position from the file are
        // overwritten by the page layout. A child of a PageView that is no widget cannot be a page
        // and is added as an ordinary child.
        if (pages && page)
            pages->addPage(page);
        else
            node->addChild(child, z);
    }
    // Must wait until the pages are in: with none, setCurrentPageIndex does nothing. An index that
    // is too high is clamped, so 9 with three pages shows the page at index 2.
    if (pages) {
        int current = 0;
        if (readInt(obj, "currentPage", current, 0, 1000000)) pages->setCurrentPageIndex(current);
    }
}

// Makes one node with everything below it, or returns null if the value is no object or a limit is
// reached. The recursion goes through addChildren, and the depth limit bounds how much stack it
// can use.
Node* Builder::build(const Value& obj, int depth) {
    if (!obj.IsObject()) {
        problem(_where, "children");
        return nullptr;
    }
    // The root has depth 0, so levels 0 to kMaxDepth are built and the next one is cut. The count
    // is tested before it is raised, so exactly kMaxNodes nodes can be built.
    if (depth > LayoutLoader::kMaxDepth || _nodes >= LayoutLoader::kMaxNodes) {
        if (!_reportedLimit) {
            _reportedLimit = true;
            problem(_where, depth > LayoutLoader::kMaxDepth ? "children (too deep)" : "children (too many nodes)");
        }
        return nullptr;
    }
    ++_nodes;
    std::string saved = _where;
    std::string name;
    // Read by hand instead of with readString, because a problem needs _where and _where is not
    // set for this node yet. A name of the wrong kind is reported on the line after, under "?".
    auto nameIt = obj.FindMember("name");
    if (nameIt != obj.MemberEnd() && nameIt->value.IsString())
        name.assign(nameIt->value.GetString(), nameIt->value.GetStringLength());
    _where = name.empty() ? "?" : name;
    if (nameIt != obj.MemberEnd() && !nameIt->value.IsString()) problem(_where, "name");

    std::string type;
    readString(obj, "type", type);
    Node* node = makeNode(type, obj);
    if (!node) node = Node::create();  // a factory that failed still leaves a node
    node->setName(name);
    // The order matters: the size set here is needed by the inner container size in applySpecific
    // and by the page layout in addChildren.
    applyCommon(node, obj);
    if (auto* widget = dynamic_cast<Widget*>(node)) applyWidget(widget, obj);
    applySpecific(node, obj);
    addChildren(node, obj, depth);
    _where = saved;
    return node;
}

}  // namespace

// Parses the text, finds the root object and lets a Builder make the tree. A syntax error, a top
// level that is no object or a "root" that is no object is logged and gives an empty node; smaller
// faults are left to the Builder, which skips them and keeps the rest.
Node* LayoutLoader::createNodeFromString(const std::string& json, const std::string& source) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError()) {
        ENGINE_LOG_WARN("layout %s is damaged (%s at byte %zu); using an empty node", source.c_str(),
                        rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return Node::create();
    }
    if (!doc.IsObject()) {
        ENGINE_LOG_WARN("layout %s is damaged (the top level is not an object); using an empty node", source.c_str());
        return Node::create();
    }
    // Points into the document without copying, so `doc` has to live until build returns. Without
    // a "root" member the top-level object itself is the root node.
    const Value* root = &doc;
    auto it = doc.FindMember("root");
    if (it != doc.MemberEnd()) {
        if (!it->value.IsObject()) {
            ENGINE_LOG_WARN("layout %s is damaged (\"root\" is not an object); using an empty node", source.c_str());
            return Node::create();
        }
        root = &it->value;
    }
    Builder builder(source);
    Node* node = builder.build(*root, 0);
    builder.reportProblems();
    // build gives null only for a non-object or at a limit, and neither holds for the root; the
    // fallback keeps the promise of a non-null result regardless.
    return node ? node : Node::create();
}

// Looks the file up, reads it and hands its text to createNodeFromString. The log lines carry the
// path as the caller gave it, not the full path that was found.
Node* LayoutLoader::createNode(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(path);
    if (full.empty()) {
        ENGINE_LOG_WARN("layout %s not found; using an empty node", path.c_str());
        return Node::create();
    }
    std::string text = files->getStringFromFile(full);
    // An empty file and a failed read look the same here, so both get the same message and an
    // empty node.
    if (text.empty()) {
        ENGINE_LOG_WARN("layout %s is empty or unreadable; using an empty node", path.c_str());
        return Node::create();
    }
    return createNodeFromString(text, path);
}

}  // namespace ui
}  // namespace engine
