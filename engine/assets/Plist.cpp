/*
 * Turns property-list XML into a tree of PlistValue objects that own their text, so the tree
 * outlives the XML document. parsePlist finds the top value and readValue fills it in, calling
 * itself for each child of a dict or array and passing the first error back up. The accessors
 * convert leniently and never fail, which lets callers chain lookups without checking every step.
 * parseNumberList is separate: it takes apart the brace-and-comma strings that such files keep
 * inside string values.
 */
#include "assets/Plist.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// One shared value of type None stands for every missing key, so operator[] can return a reference
// without adding to the tree.
const PlistValue& emptyValue() {
    static const PlistValue empty;
    return empty;
}

// Fills *out from one element. On failure *error is set and *out may be left partly filled.
bool readValue(const tinyxml2::XMLElement* element, PlistValue* out, int depth, std::string* error) {
    // Bounds the recursion, and so the stack used by a deeply nested file. The top value has depth
    // 0, so depth 64 is still read and 65 is refused.
    if (depth > 64) {
        *error = "nested too deeply";
        return false;
    }
    const char* name = element->Name();
    const char* text = element->GetText();
    if (std::strcmp(name, "dict") == 0) {
        out->type = PlistValue::Type::Dict;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            if (std::strcmp(child->Name(), "key") != 0) {
                *error = std::string("expected <key> in <dict>, found <") + child->Name() + ">";
                return false;
            }
            // GetText gives null for an element without text, so an empty <key> becomes the empty
            // key.
            std::string key = child->GetText() ? child->GetText() : "";
            const tinyxml2::XMLElement* valueElement = child->NextSiblingElement();
            if (!valueElement) {
                *error = "key \"" + key + "\" has no value";
                return false;
            }
            PlistValue value;
            if (!readValue(valueElement, &value, depth + 1, error)) return false;
            // When a key occurs twice in a dict, the later value replaces the earlier one.
            out->dict[key] = std::move(value);
            // Moves the loop onto the value just read, so its own step then lands on the next
            // <key>. Without this the value would be taken for a key and refused.
            child = valueElement;
        }
    } else if (std::strcmp(name, "array") == 0) {
        out->type = PlistValue::Type::Array;
        for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            PlistValue value;
            if (!readValue(child, &value, depth + 1, error)) return false;
            out->array.push_back(std::move(value));
        }
    } else if (std::strcmp(name, "string") == 0) {
        out->type = PlistValue::Type::String;
        out->text = text ? text : "";
    } else if (std::strcmp(name, "data") == 0) {
        out->type = PlistValue::Type::Data;
        out->text = text ? text : "";
    } else if (std::strcmp(name, "real") == 0 || std::strcmp(name, "integer") == 0) {
        out->type = name[0] == 'r' ? PlistValue::Type::Real : PlistValue::Type::Integer;
        out->text = text ? text : "";
        char* end = nullptr;
        out->number = std::strtod(out->text.c_str(), &end);
        while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
        // Only whitespace may follow the number: " 12 " reads as 12, while "12px" and an empty
        // element are errors.
        if (out->text.empty() || end == out->text.c_str() || (end && *end != '\0')) {
            *error = "bad number \"" + out->text + "\"";
            return false;
        }
    } else if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out->type = PlistValue::Type::Bool;
        out->boolean = name[0] == 't';
    } else if (std::strcmp(name, "date") == 0) {
        out->type = PlistValue::Type::String;
        out->text = text ? text : "";
    } else {
        *error = std::string("unknown element <") + name + ">";
        return false;
    }
    return true;
}

}  // namespace

// Works on any type of value: a non-dict has an empty dict map, so a["b"]["c"] ends in the empty
// value when "b" is missing.
const PlistValue& PlistValue::operator[](const std::string& key) const {
    auto it = dict.find(key);
    return it == dict.end() ? emptyValue() : it->second;
}

double PlistValue::asNumber(double fallback) const {
    switch (type) {
        case Type::Real:
        case Type::Integer:
            return number;
        case Type::Bool:
            return boolean ? 1.0 : 0.0;
        case Type::String: {
            char* end = nullptr;
            double v = std::strtod(text.c_str(), &end);
            // A string needs only to begin with a number here, unlike <real> and <integer>
            // elements: "12px" gives 12 and "abc" gives the fallback.
            return (end && end != text.c_str()) ? v : fallback;
        }
        default:
            return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    if (type == Type::Bool) return boolean;
    if (type == Type::Real || type == Type::Integer) return number != 0.0;
    // Any other string is false and does not use the fallback, which serves only the types not
    // handled here.
    if (type == Type::String) return text == "true" || text == "1";
    return fallback;
}

std::string PlistValue::asString() const {
    if (type == Type::String || type == Type::Data || type == Type::Real || type == Type::Integer) return text;
    if (type == Type::Bool) return boolean ? "true" : "false";
    return std::string();
}

bool parsePlist(const std::string& xml, PlistValue* root, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
        *error = doc.ErrorStr() ? doc.ErrorStr() : "XML error";
        return false;
    }
    const tinyxml2::XMLElement* top = doc.RootElement();
    if (!top) {
        *error = "empty document";
        return false;
    }
    // The <plist> wrapper is optional; a document whose root is the value itself is read the same
    // way.
    if (std::strcmp(top->Name(), "plist") == 0) top = top->FirstChildElement();
    if (!top) {
        *error = "empty <plist>";
        return false;
    }
    *root = PlistValue();
    return readValue(top, root, 0, error);
}

// Collects the numbers and ignores how braces and commas are arranged, so callers check the count
// themselves. "{}" gives false, and after a failure *numbers may hold the values read so far.
bool parseNumberList(const std::string& text, std::vector<float>* numbers) {
    numbers->clear();
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot starts like a number but converts nothing; stopping here also
            // keeps the loop from standing still.
            if (end == p) return false;
            numbers->push_back(v);
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t' || *p == '\n') {
            ++p;
        } else {
            return false;
        }
    }
    return !numbers->empty();
}

}  // namespace engine
