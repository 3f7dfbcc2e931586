// A small reader of XML property lists (the format of sprite-sheet and
// particle files), parsed with tinyxml2 into a tree of values.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class PlistValue {
public:
    enum class Type { None, Dict, Array, String, Real, Integer, Bool, Data };

    Type type = Type::None;
    std::string text;  // strings, data (base64), and the text of numbers
    double number = 0.0;
    bool boolean = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    bool isDict() const { return type == Type::Dict; }
    // The entry of a dict, or an empty value.
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const { return dict.count(key) != 0; }
    // Numbers, booleans and numeric strings as a number; fallback otherwise.
    double asNumber(double fallback = 0.0) const;
    bool asBool(bool fallback = false) const;
    std::string asString() const;
};

// Parses the document; on a damaged file returns false with a reason.
bool parsePlist(const std::string& xml, PlistValue* root, std::string* error);

// "{{1,2},{3,4}}" -> the four numbers; "{5,6}" -> two. False when the text
// does not hold the expected count of numbers.
bool parseNumberList(const std::string& text, std::vector<float>* numbers);

}  // namespace engine
