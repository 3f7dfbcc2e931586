// The sizes given to placeholder pictures. The shipped asset tree has no
// images, but much of the game's logic depends on picture sizes (tile heights,
// hit boxes, character-map cells), so a table in assets/ names them.
//
// The table, placeholder_sizes.txt, has one entry a line:
//     <name or pattern> <width> <height> [tint <r>,<g>,<b>]    (or <width>x<height>)
// where the tint, when given, is the placeholder's colour in the window (kinds
// of object told apart at a glance) instead of one made from its name.
// '#' starts a comment. '*' in a pattern matches any run of characters. An
// entry with a '/' is compared with the whole name asked for; one without is
// compared with the name's last component, so "vekbg04.jpg" also covers
// "qom_bg/vekbg04.jpg". Exact entries win over patterns; among patterns the
// first one in the file wins.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/Types.h"

namespace engine {

class PlaceholderSizes {
public:
    static constexpr float DEFAULT_SIZE = 64.0f;

    // Replaces the table with the entries of text; a bad line is logged
    // (with sourceName and its number) and skipped. Returns the entry count.
    size_t parse(const std::string& text, const std::string& sourceName);
    void clear();
    // True when an entry covers name; *size gets its size.
    bool lookup(const std::string& name, Size* size) const;
    // True when the entry covering name gives a tint; *tint gets it.
    bool lookupTint(const std::string& name, Color3B* tint) const;
    // The size of the entry covering name, else DEFAULT_SIZE square.
    Size sizeFor(const std::string& name) const;
    size_t size() const { return _exact.size() + _patterns.size(); }

    // '*' matches any run of characters (also none); everything else itself.
    static bool matches(const std::string& pattern, const std::string& text);

private:
    struct Entry {
        Size size;
        bool tinted = false;
        Color3B tint;
    };
    struct Pattern {
        std::string pattern;
        Entry entry;
        bool wholeName;
    };
    const Entry* find(const std::string& name) const;
    std::unordered_map<std::string, Entry> _exactWhole;  // entries with a '/'
    std::unordered_map<std::string, Entry> _exact;       // entries without one: base names
    std::vector<Pattern> _patterns;
};

}  // namespace engine
