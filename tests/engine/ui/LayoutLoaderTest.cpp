// The layout loader: the shipped layouts and their node names, the format's
// fields, and damaged input (including a seeded mutation fuzz).
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <random>

#include "UiTestSupport.h"
#include "assets/FileUtils.h"
#include "scene/Sprite.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Adds a count of the loader's own log lines to the shared fixture. The tests use it to check that
// a good layout loads silently and that a bad one costs exactly one line.
class LayoutLoaderTest : public UiTest {
protected:
    // Lines of the loader (missing pictures log through the texture cache too).
    size_t layoutLines() const {
        size_t n = 0;
        // The comparison gives 0 or 1, so a log line counts once however often it holds the text.
        // The trailing space belongs to the match: the name of the layout follows it, as in
        // "layout fields".
        for (const auto& line : fx.logs()) n += line.find("layout ") != std::string::npos;
        return n;
    }
};

enum class Kind { Button, TextField, ImageView, ScrollView, PageView, Layout };

// The casts accept derived classes as well as the exact one, so a row asking for a Layout also
// passes for a node of a class built on it. A null node gives false, because dynamic_cast of null
// is null.
bool isKind(Node* node, Kind kind) {
    switch (kind) {
        case Kind::Button:
            return dynamic_cast<ui::Button*>(node) != nullptr;
        case Kind::TextField:
            return dynamic_cast<ui::TextField*>(node) != nullptr;
        case Kind::ImageView:
            return dynamic_cast<ui::ImageView*>(node) != nullptr;
        case Kind::ScrollView:
            return dynamic_cast<ui::ScrollView*>(node) != nullptr;
        case Kind::PageView:
            return dynamic_cast<ui::PageView*>(node) != nullptr;
        case Kind::Layout:
            return dynamic_cast<ui::Layout*>(node) != nullptr;
    }
    // Every enumerator returns inside the switch, so this is reached only with a value outside the
    // enum.
    return false;
}

// Ties the shipped files to the names and types in the table. Renaming a node in a layout or
// changing its type fails the matching row, and the trace names the file and the node.
TEST_F(LayoutLoaderTest, ShippedLayoutsHoldTheNodesTheScreensLookUp) {
    struct Lookup {
        const char* file;
        const char* name;
        Kind kind;
    };
    const Lookup lookups[] = {
        {"MainUI/TouSu/TouSuLayer.csb", "Button_1", Kind::Button},
        {"MainUI/TouSu/TouSuLayer.csb", "Button_2", Kind::Button},
        {"MainUI/TouSu/TouSuLayer.csb", "Button_3", Kind::Button},
        {"MainUI/TouSu/TouSuLayer.csb", "Button_6", Kind::Button},
        {"MainUI/TouSu/TouSuLayer.csb", "TextField_1", Kind::TextField},
        {"MainUI/TouSu/TouSuLayer.csb", "TextField_2", Kind::TextField},
        {"MainUI/TouSu/TouSuLayer.csb", "Image_1", Kind::ImageView},
        {"MainUI/DanMuCaiQieLayer.csb", "ScrollView_1", Kind::ScrollView},
        {"MainUI/JianZaoLayer.csb", "PageView_1", Kind::PageView},
        {"MainUI/JianZaoLayer.csb", "Panel_1", Kind::Layout},
        {"MainUI/JianZaoLayer.csb", "Panel_2", Kind::Layout},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(std::string(l.file) + " " + l.name);
        Node* root = CSLoader::createNode(l.file);
        ASSERT_NE(root, nullptr);
        EXPECT_NE(dynamic_cast<ui::Layout*>(root), nullptr);
        // Size is compared exactly, so each file in the table has to keep a root of 480 x 800.
        EXPECT_EQ(root->getContentSize(), Size(480, 800));
        Node* found = ui::Helper::seekNodeByName(root, l.name);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(isKind(found, l.kind));
        // Both searches must end at the same object, not just at one of the same name. It would
        // fail if a widget search skipped the node or met a namesake first.
        EXPECT_EQ(ui::Helper::seekWidgetByName(root, l.name), found);
    }
    // Nothing in this test clears the log, so the count covers every load in the loop: one
    // complaint about any of the files fails here.
    EXPECT_EQ(layoutLines(), 0u);

    // The building screen's pages, in order, inside the page view.
    auto* pages = dynamic_cast<ui::PageView*>(
        ui::Helper::seekNodeByName(CSLoader::createNode("MainUI/JianZaoLayer.csb"), "PageView_1"));
    // The cast gives null both when the node is missing and when it has another type, so this one
    // check covers both before the pointer is used.
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPageCount(), 2u);
    EXPECT_EQ(pages->getPage(0)->getName(), "Panel_1");
    EXPECT_EQ(pages->getPage(1)->getName(), "Panel_2");
    // A lookup by name on the page view has to reach the page itself, the same object that the
    // index gives.
    EXPECT_EQ(pages->getChildByName("Panel_2"), pages->getPage(1));
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
}

// A screen that hands its member function to the buttons, as the forms do.
struct Form {
    // Names of the buttons in the order their touches ended. The other event types are ignored, so
    // one full tap adds one entry.
    std::vector<std::string> ended;
    void onButton(Ref* sender, ui::Widget::TouchEventType type) {
        // The downcast from Ref holds because this test registers the handler on buttons only.
        if (type == ui::Widget::TouchEventType::ENDED) ended.push_back(static_cast<Node*>(sender)->getName());
    }
};

// Taps fixed points of the shipped form and checks which button answers. Moving a button in the
// layout so that it no longer covers its point changes the recorded list.
TEST_F(LayoutLoaderTest, ComplaintFormButtonsAnswerWhereTheFormsBoxesAre) {
    Node* root = CSLoader::createNode("MainUI/TouSu/TouSuLayer.csb");
    scene->addChild(root);
    Form form;
    std::vector<std::string>& ended = form.ended;
    for (const char* name : {"Button_1", "Button_2", "Button_3", "Button_6"}) {
        auto* b = dynamic_cast<ui::Button*>(ui::Helper::seekNodeByName(root, name));
        ASSERT_NE(b, nullptr);
        // The button is given the address of a local object, so form has to outlive every tap sent
        // below.
        b->addTouchEventListener(&form, &Form::onButton);
    }
    // The panel and the hidden text fields do not block the taps.
    for (const char* name : {"TextField_1", "TextField_2"}) ui::Helper::seekNodeByName(root, name)->setScale(0.0f);
    fx.tap(Vec2(150, 540));  // QQ
    fx.tap(Vec2(330, 540));  // phone
    fx.tap(Vec2(380, 156));  // send: right of the phone-number box
    fx.tap(Vec2(434, 654));  // close
    fx.tap(Vec2(237, 254));  // the content box area: no button
    // The order is that of the taps, not of the registration above, so a button sitting in
    // another's place is noticed. The fifth tap adds no name.
    EXPECT_EQ(ended, (std::vector<std::string>{"Button_1", "Button_3", "Button_6", "Button_2"}));
    // Four taps end at buttons; only the fifth passes through the form and is counted here.
    EXPECT_EQ(caught, 1);

    // The field was scaled to zero above, but the search goes by name and still finds it. Its
    // limit and input mode come from the layout file, as no code here sets them.
    auto* phone = dynamic_cast<ui::TextField*>(ui::Helper::seekNodeByName(root, "TextField_2"));
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->getMaxLength(), 11);
    EXPECT_EQ(phone->getInputMode(), ui::InputMode::PHONE_NUMBER);
}

// One text sets the fields and the checks below read each of them back. When the format gains a
// field, add it to the text and check it here, keeping in mind that the last check allows one
// loader line in total.
TEST_F(LayoutLoaderTest, FieldsOfTheFormat) {
    // The children of the panel are written against their drawing order on purpose: "late" comes
    // first in the text with zOrder 5 and "early" second with -1. Without sorting, the order
    // checks below would fail.
    const char* json = R"({"root": {"type": "Node", "name": "root", "size": [480, 800], "children": [
        {"type": "Layout", "name": "panel", "position": [10, 20], "anchor": [0, 0], "size": [300, 200],
         "scale": [2, 0.5], "rotation": 90, "visible": false, "opacity": 128, "color": [1, 2, 3], "tag": 42,
         "backgroundColor": [9, 8, 7, 6], "clipping": true, "children": [
            {"type": "Text", "name": "late", "zOrder": 5, "text": "hello", "fontSize": 18},
            {"type": "Button", "name": "early", "zOrder": -1, "normal": "a.png", "pressed": "b.png",
             "disabled": "c.png", "enabled": false, "title": "OK"},
            {"type": "Sprite", "name": "pic", "image": "test/ui_sprite.png"},
            {"type": "Mystery", "name": "odd"}
         ]},
        {"type": "ScrollView", "name": "list", "size": [100, 100], "innerSize": [300, 500],
         "direction": "both", "children": [{"type": "ImageView", "name": "row", "image": "r.png",
         "size": [90, 20], "touchEnabled": true}]}
    ]}})";
    // The second argument is the name under which the loader reports this text; the log check at
    // the end looks for it.
    Node* root = CSLoader::createNodeFromString(json, "fields");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getContentSize(), Size(480, 800));

    auto* panel = dynamic_cast<ui::Layout*>(ui::Helper::seekNodeByName(root, "panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getPosition(), Vec2(10, 20));
    EXPECT_EQ(panel->getContentSize(), Size(300, 200));
    EXPECT_EQ(panel->getScaleX(), 2.0f);
    // The two scale values differ, so swapping x and y would be noticed.
    EXPECT_EQ(panel->getScaleY(), 0.5f);
    EXPECT_EQ(panel->getRotation(), 90.0f);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getOpacity(), 128);
    EXPECT_EQ(panel->getColor(), Color3B(1, 2, 3));
    EXPECT_EQ(panel->getTag(), 42);
    EXPECT_TRUE(panel->isClippingEnabled());
    // The text names no fill type: giving a backgroundColor is enough to switch the panel to a
    // solid fill.
    EXPECT_EQ(panel->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
    // The fourth number of backgroundColor is the opacity of the fill. It is separate from the
    // panel's own opacity of 128 checked above.
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 6);

    // Children in drawing order: zOrder first.
    const auto& kids = panel->getChildren();
    // Sorted, the four are "early" at -1, then "pic" and "odd" without a zOrder, then "late" at 5.
    // Only the two ends are checked, so the order of the middle pair is left open.
    ASSERT_EQ(kids.size(), 4u);
    EXPECT_EQ(kids.at(0)->getName(), "early");
    EXPECT_EQ(kids.at(3)->getName(), "late");
    auto* early = dynamic_cast<ui::Button*>(kids.at(0));
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->isEnabled());
    // A disabled button shows its third picture, so "enabled" and "disabled" are checked together:
    // with either one ignored, c.png would not be the file on show.
    EXPECT_EQ(early->getShownFile(), "c.png");
    EXPECT_EQ(early->getTitleText(), "OK");
    EXPECT_EQ(dynamic_cast<ui::Text*>(ui::Helper::seekNodeByName(root, "late"))->getString(), "hello");
    EXPECT_NE(dynamic_cast<Sprite*>(ui::Helper::seekNodeByName(root, "pic")), nullptr);
    Node* odd = ui::Helper::seekNodeByName(root, "odd");
    ASSERT_NE(odd, nullptr);  // an unknown type is a plain node
    // The search by name finds the node, yet it must not be a widget, so the loader did not fall
    // back to some widget type.
    EXPECT_EQ(dynamic_cast<ui::Widget*>(odd), nullptr);

    auto* list = dynamic_cast<ui::ScrollView*>(ui::Helper::seekNodeByName(root, "list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getDirection(), ui::ScrollView::Direction::BOTH);
    // The inner size of 300 x 500 is larger than the view's 100 x 100, so it is kept as written.
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 500));
    Node* row = ui::Helper::seekNodeByName(root, "row");
    ASSERT_NE(row, nullptr);
    // A child listed under a scroll view belongs in its inner container. Attached to the view
    // itself, it would not move with the content.
    EXPECT_EQ(row->getParent(), list->getInnerContainer());
    EXPECT_EQ(row->getContentSize(), Size(90, 20));
    EXPECT_TRUE(dynamic_cast<ui::Widget*>(row)->isTouchEnabled());

    EXPECT_TRUE(fx.logged("layout fields")) << "the unknown type is reported";
    // Exactly one line: the unknown type is the sole complaint, and all the other fields have to
    // be read without one.
    EXPECT_EQ(layoutLines(), 1u);
}

TEST_F(LayoutLoaderTest, SearchIsDepthFirstAndSeesTheRoot) {
    // Three nodes share the name "x": the root, the child of "a" with tag 1, and the sibling of
    // "a" with tag 2. The tags tell which one a search returned.
    Node* root = CSLoader::createNodeFromString(R"({"root": {"name": "x", "children": [
        {"name": "a", "children": [{"name": "x", "tag": 1}]}, {"name": "x", "tag": 2}]}})");
    EXPECT_EQ(ui::Helper::seekNodeByName(root, "x"), root);
    Node* a = ui::Helper::seekNodeByName(root, "a");
    ASSERT_NE(a, nullptr);
    // Starting at "a" limits the search to its subtree, so it has to return the node with tag 1
    // and not the sibling with tag 2.
    EXPECT_EQ(ui::Helper::seekNodeByName(a, "x")->getTag(), 1);
    EXPECT_EQ(ui::Helper::seekNodeByTag(root, 2)->getName(), "x");
    EXPECT_EQ(ui::Helper::seekNodeByName(root, "missing"), nullptr);
    EXPECT_EQ(ui::Helper::seekNodeByName(nullptr, "x"), nullptr);
    EXPECT_EQ(ui::Helper::seekWidgetByName(root, "x"), nullptr);  // plain nodes only
}

// Callers get a node back whatever the input, so they can go on without a null check. The log is
// the one place where the failure shows.
TEST_F(LayoutLoaderTest, DamagedOrMissingFilesGiveAnEmptyNodeAndOneLine) {
    struct Case {
        std::string text;
        const char* logFragment;
    };
    // The last text is built with an explicit length of 13, because a plain C string would end at
    // the embedded zero byte and test something else. The case with "trailing" holds a complete
    // document first, so the parser has to reject what follows it.
    const Case cases[] = {
        {"", "damaged"},
        {"{", "damaged"},
        {"[1, 2]", "not an object"},
        {"{\"root\": 5}", "\"root\" is not an object"},
        {"{\"root\": {\"type\": \"Button\"}} trailing", "damaged"},
        {std::string("{\"root\"\0: {}}", 13), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so that the count of exactly one line below belongs to this text
        // alone.
        fx.clearLogs();
        Node* node = CSLoader::createNodeFromString(c.text, "bad.csb");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getChildrenCount(), 0u);
        EXPECT_EQ(layoutLines(), 1u);
        EXPECT_TRUE(fx.logged(c.logFragment));
    }
    fx.clearLogs();
    Node* missing = CSLoader::createNode("MainUI/NoSuchLayout.csb");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getChildrenCount(), 0u);
    EXPECT_TRUE(fx.logged("MainUI/NoSuchLayout.csb not found"));

    // Values of the wrong kind are skipped, with one summary line.
    fx.clearLogs();
    // Nearly every field here has a wrong kind or range. The size is corrected per component: -5
    // becomes 0 and 3 stays, which gives (0, 3). The children are an object instead of an array
    // and are not built.
    Node* odd = CSLoader::createNodeFromString(R"({"root": {"name": 7, "position": "left", "size": [-5, 3],
        "scale": [1], "opacity": -50, "visible": "yes", "children": {"a": 1}}})");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getPosition(), Vec2(0, 0));
    EXPECT_EQ(odd->getContentSize(), Size(0, 3));
    EXPECT_EQ(odd->getOpacity(), 0);  // clamped from -50
    EXPECT_TRUE(odd->isVisible());
    // Several values are bad, yet they share one line, so a badly broken file does not flood the
    // log.
    EXPECT_EQ(layoutLines(), 1u);
    EXPECT_TRUE(fx.logged("skipped"));
}

// Checks both limits of the loader, nesting and node count. Each text goes past its limit, and the
// part within it must still be built.
TEST_F(LayoutLoaderTest, DeepAndHugeTreesAreCut) {
    std::string deep;
    // Neither text has a "root" key: the outer object is then read as the root node itself.
    for (int i = 0; i < 5000; ++i) deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 5000; ++i) deep += "]}";
    Node* root = CSLoader::createNodeFromString(deep, "deep");
    ASSERT_NE(root, nullptr);
    int depth = 0;
    // Follows the first child down and counts the steps, so the root is at depth 0 and the deepest
    // node kept is at kMaxDepth.
    for (Node* n = root; n->getChildrenCount() > 0; n = n->getChildren().at(0)) ++depth;
    EXPECT_EQ(depth, ui::LayoutLoader::kMaxDepth);

    std::string wide = R"({"children": [)";
    // The comma is left out before the first entry, as JSON allows none there.
    for (int i = 0; i < 5000; ++i) wide += std::string(i ? "," : "") + R"({"type": "Button"})";
    wide += "]}";
    root = CSLoader::createNodeFromString(wide, "wide");
    // The root counts towards the limit too, hence one child fewer than kMaxNodes. The 5000
    // buttons must stay above that limit for this test to mean anything.
    EXPECT_EQ(root->getChildrenCount(), static_cast<size_t>(ui::LayoutLoader::kMaxNodes - 1));
    EXPECT_TRUE(fx.logged("too many nodes"));
}

// ------------------------------------------------------------------- fuzz

// Replaces random values of a parsed layout with values of random kinds.
void mutateValues(rapidjson::Value& v, rapidjson::Document::AllocatorType& alloc, std::mt19937& rng) {
    // Gives 0 to n - 1. The argument must be positive, since a remainder by zero is undefined.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto randomValue = [&]() -> rapidjson::Value {
        rapidjson::Value r;
        switch (pick(10)) {
            case 0:
                r.SetNull();
                break;
            case 1:
                r.SetBool(pick(2) == 1);
                break;
            case 2:
                // Finite as a double, but far outside the range of float, so it tests the
                // conversion of sizes, positions and scales.
                r.SetDouble(pick(2) ? 1e300 : -1e300);
                break;
            case 3:
                // Gives -1000 to 999, so negative counts, indexes and sizes turn up as well.
                r.SetInt(pick(2000) - 1000);
                break;
            case 4:
                // A real type name: when it lands in a "type" field, the node turns into a button
                // with fields meant for something else.
                r.SetString("Button", alloc);
                break;
            case 5:
                // A whole three-byte character followed by 0xff, a byte that never occurs in
                // UTF-8.
                r.SetString("\xe6\x8a\x95\xff", alloc);
                break;
            case 6:
                r.SetArray();
                break;
            case 7:
                // Shaped like a position or a size, with the second number zero or negative.
                // PushBack returns the array, which allows the chaining.
                r.SetArray().PushBack(pick(100), alloc).PushBack(-pick(100), alloc);
                break;
            case 8:
                r.SetObject();
                break;
            default:
                // Shaped like a list of children with one empty node in it.
                r.SetArray().PushBack(rapidjson::Value().SetObject(), alloc);
                break;
        }
        return r;
    };
    // Plain values are left alone at this level; they change only when the object or array that
    // holds them replaces them.
    if (v.IsObject()) {
        for (auto& m : v.GetObject()) {
            // About one member in eight is replaced whole. A replacement is not mutated again; the
            // recursion goes only into values that were kept.
            if (pick(8) == 0)
                m.value = randomValue();
            else
                mutateValues(m.value, alloc, rng);
        }
        // Done after the loop, because adding a member can move the storage that the loop walks
        // over. AddMember does not look for an existing key, so this can also produce duplicates.
        if (pick(10) == 0) {
            static const char* kKeys[] = {"type",      "children", "size",   "innerSize", "currentPage",
                                          "maxLength", "scale",    "normal", "direction", "image"};
            rapidjson::Value key(kKeys[pick(10)], alloc);
            v.AddMember(key, randomValue(), alloc);
        }
    } else if (v.IsArray()) {
        for (auto& e : v.GetArray()) {
            if (pick(8) == 0)
                e = randomValue();
            else
                mutateValues(e, alloc, rng);
        }
    }
}

// Byte-level damage: flips, cuts, repeats and stray tokens.
std::string mutateBytes(std::string text, std::mt19937& rng) {
    // The pick below relies on there being twelve entries; change both together.
    static const char* kTokens[] = {"{", "}", "[", "]", "\"", ",", ":", "null", "-", "1e999", "\\u", "\xff"};
    // Returns 0 for an empty range instead of dividing by zero.
    auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
    int edits = 1 + static_cast<int>(pick(6));
    // A cut or an erase can leave nothing, and then there is no position left to edit, so the loop
    // ends early.
    for (int i = 0; i < edits && !text.empty(); ++i) {
        size_t at = pick(text.size());
        switch (pick(5)) {
            case 0:
                text[at] = static_cast<char>(rng() & 0xFF);
                break;
            case 1:
                text.erase(at, 1 + pick(16));
                // Removes 1 to 16 bytes; near the end, erase stops at the last byte.
                break;
            case 2:
                text.insert(at, kTokens[pick(12)]);
                break;
            case 3:
                // Repeats up to 63 bytes in front of themselves. substr makes a copy first, so the
                // text is not read while it is being changed.
                text.insert(at, text.substr(at, pick(64)));
                break;
            default:
                text.resize(at);
                break;
        }
    }
    return text;
}

// Even runs change the values of a parsed layout and write it out again, so the JSON stays well
// formed and the builder gets odd data. Odd runs damage the bytes, which mostly tests the parser.
// Both must end with a node that can enter and leave the scene.
TEST_F(LayoutLoaderTest, SeededMutationFuzzNeverCrashesAndAlwaysGivesANode) {
    std::vector<std::string> seeds;
    for (const char* file : {"MainUI/TouSu/TouSuLayer.csb", "MainUI/DanMuCaiQieLayer.csb", "MainUI/JianZaoLayer.csb"}) {
        // An empty seed would pass through the byte mutation unchanged and prove nothing, so a
        // file that cannot be read stops the test here.
        seeds.push_back(FileUtils::getInstance()->getStringFromFile(file));
        ASSERT_FALSE(seeds.back().empty()) << file;
    }
    seeds.push_back(R"({"root": {"type": "Layout", "children": [{"type": "EditBox", "size": [10, 10],
        "maxLength": 3, "inputMode": "phone", "returnType": "done", "text": "12345"},
        {"type": "PageView", "size": [100, 100], "currentPage": 1, "children": [{"type": "Layout"},
        {"type": "Button", "normal": "x.png"}, {"type": "Sprite"}]},
        {"type": "TextField", "maxLength": 2, "password": true, "text": "abc"}]}})");

    // The fixed seed gives the same inputs each time, so the run number in a failure message is
    // enough to get the same input again.
    std::mt19937 rng(20260314u);
    constexpr int kRuns = 3000;
    int built = 0;
    for (int run = 0; run < kRuns; ++run) {
        const std::string& seed = seeds[static_cast<size_t>(run) % seeds.size()];
        std::string input;
        if (run % 2 == 0) {
            rapidjson::Document doc;
            doc.Parse(seed.c_str());
            ASSERT_FALSE(doc.HasParseError());
            mutateValues(doc, doc.GetAllocator(), rng);
            rapidjson::StringBuffer out;
            rapidjson::Writer<rapidjson::StringBuffer> writer(out);
            doc.Accept(writer);
            input = out.GetString();
        } else {
            input = mutateBytes(seed, rng);
        }
        Node* node = CSLoader::createNodeFromString(input, "fuzz");
        ASSERT_NE(node, nullptr) << "run " << run;
        if (node->getChildrenCount() > 0) ++built;
        // Into the running scene and out again: listeners, searches, layout.
        scene->addChild(node);
        // The result does not matter; the call walks the tree to show that its links hold.
        ui::Helper::seekNodeByName(node, "Button_1");
        node->removeFromParent();
        // A frame is run and the log emptied every 50 runs, which keeps the log from growing over
        // all the runs.
        if (run % 50 == 0) {
            fx.step();
            fx.clearLogs();
        }
    }
    fx.step();
    // The structural half must mostly reach the builder, or the fuzz proves little.
    EXPECT_GT(built, kRuns / 4);
}

}  // namespace
