// The preferences store (see UserDefault.h for the guarantees it gives).
#include "storage/UserDefault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

#include "assets/FileUtils.h"
#include "base/Log.h"

namespace engine {
namespace {

const char* const kFileName = "UserDefault.xml";
const char* const kRootName = "userDefaultRoot";
const char* const kTempSuffix = ".tmp";

// Built on first use. The slot is read and replaced with instanceMutex() held.
std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

// Any kind of directory entry counts. A failed stat, for example in a folder that may not be
// searched, reads as absent.
bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// "/a/b.xml" gives "/a", "/b.xml" gives "/", and a bare "b.xml" gives ".".
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Reads the whole file; false on an I/O error.
bool readFile(const std::string& path, std::string* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return std::string();
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The whole trimmed text as a number (an optional leading '+' allowed).
template <class Number>
bool parseNumber(const std::string& text, Number* value) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    const char* first = t.c_str();
    const char* last = first + t.size();
    // std::from_chars does not accept a plus sign itself.
    if (*first == '+') ++first;
    auto result = std::from_chars(first, last, *value);
    // The number must use up the whole text: "12px" fails, and so does "3.7" when an integer is
    // asked for.
    return result.ec == std::errc() && result.ptr == last;
}

const char* const kEscapedAttribute = "escaped";

// The length of the character of `text` at `i` when it is well-formed UTF-8
// of a character that XML text may hold (CR aside: it would read back as LF);
// 0 otherwise.
size_t xmlCharLength(const std::string& text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return (c >= 0x20 || c == '\t' || c == '\n') ? 1 : 0;
    // The lead byte gives the length. Continuation bytes and 0xC0/0xC1, which could only start an
    // overlong form, give 0.
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || i + length > text.size()) return 0;
    // Keeps the payload bits of the lead byte, and the loop adds six bits per following byte. For
    // E2 82 AC the mask is 0x0F: 0x2, then 0x82, then 0x20AC.
    uint32_t code = c & (0x3F >> (length - 1));
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The smallest code each length may carry, indexed by length. It rejects overlong forms: E0 80
    // 80 decodes to 0, below 0x800.
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF) return 0;
    // Surrogates, U+FFFE and U+FFFF are not characters XML allows, even when their bytes are
    // well-formed.
    if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) return 0;
    return length;
}

// The escaped form of `value` (escapeAll) or just whether it needs one.
bool escapeText(const std::string& value, std::string* out) {
    size_t first = value.find_first_not_of(" \t\n\r");
    size_t last = value.find_last_not_of(" \t\n\r");
    bool needed = false;
    for (size_t i = 0; i < value.size(); ++i) {
        // Whitespace at either end is escaped, and in a value of nothing but whitespace every byte
        // is, since the XML reader drops text made of whitespace alone.
        bool edge = first == std::string::npos || i < first || i > last;
        size_t length = (edge || value[i] == '\r') ? 0 : xmlCharLength(value, i);
        if (length == 0) needed = true;
        if (!out) continue;
        // Once a value is written in escaped form, every underscore is escaped too; otherwise a
        // literal "_x41_" would be decoded as "A". That text followed by a space becomes
        // "_x5F_x41_x5F__x20_".
        if (length == 0 || value[i] == '_') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "_x%02X_", static_cast<unsigned char>(value[i]));
            *out += escape;
        } else {
            out->append(value, i, length);
            i += length - 1;
        }
    }
    return needed;
}

// The value of a stored element.
std::string elementValue(const tinyxml2::XMLElement* e) {
    const char* text = e->GetText();
    std::string value = text ? text : "";
    // The attribute lookup is null unless the value is exactly "1", so unmarked text is taken
    // literally even if it contains something like "_x41_".
    return e->Attribute(kEscapedAttribute, "1") ? UserDefault::decodeKey(value) : value;
}

}  // namespace

bool UserDefault::needsEscape(const std::string& value) {
    return escapeText(value, nullptr);
}

std::string UserDefault::escapeValue(const std::string& value) {
    std::string out;
    escapeText(value, &out);
    return out;
}

// The slot owns the returned store. The pointer is good until reset(), or until a call finds that
// the writable folder has changed and replaces the store.
UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    std::unique_ptr<UserDefault>& slot = instanceSlot();
    // The folder as set: the store of a folder already read costs no look at
    // the disk (screens ask for it every frame).
    std::string folder = FileUtils::getInstance()->getWritablePathAsSet();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string path = folder + kFileName;
    // A new data folder (another test, --data-dir) means another store.
    if (!slot || slot->_path != path) {
        FileUtils::getInstance()->getWritablePath();  // made when missing
        slot.reset(new UserDefault(path));
        slot->load();
    }
    return slot.get();
}

// The next getInstance() reads the file again, so values that could not be saved are gone.
void UserDefault::reset() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}

UserDefault::UserDefault(std::string path) : _path(std::move(path)) {}

// Makes any non-empty key a legal XML element name, byte by byte, in a form decodeKey() turns
// back. "2 high" becomes "_x32__x20_high", and the two UTF-8 bytes C3 A9 become "_xC3__xA9_".
std::string UserDefault::encodeKey(const std::string& key) {
    std::string out;
    out.reserve(key.size());
    for (size_t i = 0; i < key.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(key[i]);
        bool plain;
        if (c == '_') {
            // A literal "_x" would read back as an escape.
            plain = !(i + 1 < key.size() && key[i + 1] == 'x');
        } else if (i == 0) {
            // Digits, '-' and '.' may not start an XML name, so in first place they are escaped.
            plain = isAsciiLetter(c);
        } else {
            plain = isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '.';
        }
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "_x%02X_", c);
            out += escape;
        }
    }
    return out;
}

std::string UserDefault::decodeKey(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // An escape is exactly five characters, "_x", two hex digits and "_". Anything else, such
        // as "_xZZ_" or a cut-off "_x2", is copied as it stands.
        if (name[i] == '_' && i + 4 < name.size() && name[i + 1] == 'x' && name[i + 4] == '_') {
            int high = hexValue(name[i + 2]);
            int low = hexValue(name[i + 3]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 4;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

// Called by getInstance() before the store is handed out, which is why it fills _values without
// taking _mutex.
void UserDefault::load() {
    // A temporary file is only ever a write that did not finish: the store
    // itself still holds the last complete write.
    std::string temp = _path + kTempSuffix;
    if (fileExists(temp)) {
        ENGINE_LOG_INFO("UserDefault: discarding unfinished write %s", temp.c_str());
        ::unlink(temp.c_str());
    }
    // A missing file is an empty store; none is created until a value is written.
    if (!fileExists(_path)) return;

    std::string text;
    if (!readFile(_path, &text)) {
        ENGINE_LOG_WARN("UserDefault: cannot read %s (%s)", _path.c_str(), std::strerror(errno));
        // Saving is tied to a successful move: it would otherwise replace the file that could not
        // be read.
        if (setAside()) save();
        return;
    }

    tinyxml2::XMLDocument doc;
    tinyxml2::XMLError error = doc.Parse(text.data(), text.size());
    // A document can parse without error and still have no root element, so that case is handled
    // as damage as well.
    const tinyxml2::XMLElement* root = error == tinyxml2::XML_SUCCESS ? doc.RootElement() : nullptr;
    if (!root) {
        ENGINE_LOG_WARN("UserDefault: %s is damaged (%s); moving it aside and keeping what can be read", _path.c_str(),
                        error == tinyxml2::XML_SUCCESS ? "no root element" : doc.ErrorStr());
        // Must come before save(), which writes whatever is in _values at that moment.
        salvage(text);
        if (setAside()) save();
        return;
    }

    // Anything beside plain entries under the one root would be lost by the
    // next write, so it counts as damage.
    int unreadable = 0;
    for (const tinyxml2::XMLElement* e = root->NextSiblingElement(); e; e = e->NextSiblingElement()) ++unreadable;
    for (const tinyxml2::XMLNode* n = root->FirstChild(); n; n = n->NextSibling()) {
        if (n->ToText()) ++unreadable;
    }
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        // An entry with child elements is counted and not loaded. It survives in the file moved
        // aside.
        if (e->FirstChildElement()) {
            ++unreadable;
            continue;
        }
        // When a key occurs twice, the later entry wins.
        _values[decodeKey(e->Name())] = elementValue(e);
    }
    if (unreadable > 0) {
        // Rewriting would drop these entries: keep the file for a person to look at.
        ENGINE_LOG_WARN("UserDefault: %s has %d parts that are not plain entries; moving it aside", _path.c_str(),
                        unreadable);
        // The plain entries are already in _values, so the new file holds those.
        if (setAside()) save();
    }
}

// Picks every complete "<name>text</name>" or "<name/>" out of a damaged file.
void UserDefault::salvage(const std::string& text) {
    // Wider than what encodeKey() produces, so names written in another way can be recovered too.
    auto isNameChar = [](unsigned char c) {
        return isAsciiLetter(c) || isAsciiDigit(c) || c == '_' || c == '-' || c == '.' || c == ':' || c >= 0x80;
    };
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string::npos) {
        size_t nameBegin = pos + 1;
        size_t nameEnd = nameBegin;
        while (nameEnd < text.size() && isNameChar(static_cast<unsigned char>(text[nameEnd]))) ++nameEnd;
        // "</" and "<?" give an empty name, and a name that runs to the end of the text was cut
        // off. Neither starts an entry, so the search moves on by one character.
        if (nameEnd == nameBegin || nameEnd >= text.size()) {
            ++pos;
            continue;
        }
        std::string name = text.substr(nameBegin, nameEnd - nameBegin);
        size_t fragmentEnd = std::string::npos;
        // The start tag as save() writes it for an escaped value. A start tag with other
        // attributes or spacing is not recognised and its element is skipped.
        static const std::string kEscapedStart = std::string(" ") + kEscapedAttribute + "=\"1\">";
        size_t textBegin = text[nameEnd] == '>' ? nameEnd + 1
                           : text.compare(nameEnd, kEscapedStart.size(), kEscapedStart) == 0
                               ? nameEnd + kEscapedStart.size()
                               : std::string::npos;
        if (text.compare(nameEnd, 2, "/>") == 0) {
            fragmentEnd = nameEnd + 2;
        } else if (textBegin != std::string::npos) {
            // The next '<' must begin the matching closing tag, so an element with children is not
            // taken, but the search then goes on inside it. From "<a><b>1</b></a>" this keeps b =
            // 1.
            size_t close = text.find('<', textBegin);
            std::string closing = "</" + name + ">";
            if (close != std::string::npos && text.compare(close, closing.size(), closing) == 0) {
                fragmentEnd = close + closing.size();
            }
        }
        // Advancing by a single character, and not past the element, lets entries nested in a
        // rejected or root element still be found.
        if (fragmentEnd == std::string::npos || name == kRootName) {
            ++pos;
            continue;
        }
        // Let the XML reader decode entities in the value.
        tinyxml2::XMLDocument fragment;
        if (fragment.Parse(text.data() + pos, fragmentEnd - pos) == tinyxml2::XML_SUCCESS && fragment.RootElement())
            _values[decodeKey(name)] = elementValue(fragment.RootElement());
        pos = fragmentEnd;
    }
}

// Tries ".bad", then ".1.bad" up to ".999.bad", so that damaged files kept earlier are not
// overwritten.
bool UserDefault::setAside() {
    std::string target = _path + ".bad";
    for (int n = 1; fileExists(target) && n < 1000; ++n) target = _path + "." + std::to_string(n) + ".bad";
    // The second existence check covers running out of names: rename() would silently replace an
    // existing file.
    if (!fileExists(target) && std::rename(_path.c_str(), target.c_str()) == 0) {
        ENGINE_LOG_WARN("UserDefault: damaged store kept as %s", target.c_str());
        return true;
    }
    ENGINE_LOG_ERROR("UserDefault: cannot move the damaged store %s aside (%s); changes will not be saved",
                     _path.c_str(), std::strerror(errno));
    // From here on save() returns false at once, which leaves the damaged file untouched. Changes
    // still work in memory.
    _writable = false;
    return false;
}

// Writes the whole store to a temporary file and renames it over the real one, so a failure on the
// way leaves the last complete file in place. Callers hold _mutex, except load(), which runs
// before the store is shared.
bool UserDefault::save() {
    if (!_writable) return false;
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement(kRootName);
    doc.InsertEndChild(root);
    for (const auto& entry : _values) {
        tinyxml2::XMLElement* e = doc.NewElement(encodeKey(entry.first).c_str());
        // The attribute and the escaped text go together: elementValue() decodes the text when it
        // sees the mark.
        if (needsEscape(entry.second)) {
            e->SetAttribute(kEscapedAttribute, "1");
            e->SetText(escapeValue(entry.second).c_str());
        } else {
            e->SetText(entry.second.c_str());
        }
        root->InsertEndChild(e);
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    const char* data = printer.CStr();
    size_t size = static_cast<size_t>(printer.CStrSize()) - 1;  // without the terminating zero

    std::string temp = _path + kTempSuffix;
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        ENGINE_LOG_ERROR("UserDefault: cannot write %s (%s)", temp.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(data, 1, size, f) == size;
    // `ok` stands on the right of each && so that flush, sync and close all run even after an
    // earlier failure; the file has to be closed in any case.
    ok = std::fflush(f) == 0 && ok;
    // The data must reach the disk before the rename. Otherwise a power loss could leave the real
    // name pointing at an incomplete file.
    ok = ::fsync(fileno(f)) == 0 && ok;
    // fclose may overwrite errno before the message below is logged.
    int savedErrno = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        ENGINE_LOG_ERROR("UserDefault: writing %s failed (%s)", temp.c_str(), std::strerror(savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    // Both names are in the same folder, so the rename swaps the file in one step: a reader finds
    // either the old store or the new one, whole.
    if (std::rename(temp.c_str(), _path.c_str()) != 0) {
        ENGINE_LOG_ERROR("UserDefault: cannot replace %s (%s)", _path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is durable once the folder is synced.
    int dir = ::open(directoryOf(_path).c_str(), O_RDONLY | O_DIRECTORY);
    // Failing to open or sync the folder does not fail the save, as the new file is already in
    // place.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void UserDefault::setValue(const char* key, const std::string& text) {
    if (!key || !*key) {
        ENGINE_LOG_WARN("UserDefault: ignoring a write with an empty key");
        return;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _values.find(key);
    // An unchanged value costs no disk write, unless an earlier save failed; then even an equal
    // value triggers a retry.
    if (it != _values.end() && it->second == text && !_unsaved) return;
    _values[key] = text;
    // The new value stays in memory even when saving fails, and the flag makes a later write try
    // again.
    _unsaved = !save();
}

// Applies all the pairs and then saves once. True means nothing is left unsaved; a skipped empty
// key does not make the result false.
bool UserDefault::setValuesForKeys(const std::vector<std::pair<std::string, std::string>>& values) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Starting from the unsaved flag makes a batch without changes retry an earlier failed save.
    bool changed = _unsaved;
    for (const auto& entry : values) {
        if (entry.first.empty()) {
            ENGINE_LOG_WARN("UserDefault: ignoring a write with an empty key");
            continue;
        }
        auto it = _values.find(entry.first);
        if (it != _values.end() && it->second == entry.second) continue;
        _values[entry.first] = entry.second;
        changed = true;
    }
    if (!changed) return true;
    _unsaved = !save();
    return !_unsaved;
}

// Copies the value out under the lock, so the caller holds no reference into the map. On a miss
// `text` is left untouched.
bool UserDefault::lookup(const char* key, std::string* text) {
    if (!key) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return false;
    *text = it->second;
    return true;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    std::string text;
    if (!lookup(key, &text)) return defaultValue;
    int value = 0;
    if (parseNumber(text, &value)) return value;
    // Text that is a real number is accepted and cut towards zero: "3.7" gives 3, "-3.7" gives -3
    // and "1e3" gives 1000.
    double real = 0.0;
    // The range check comes before the cast because converting a double that does not fit an int
    // is undefined. "99999999999" therefore gives the default.
    if (parseNumber(text, &real) && std::isfinite(real) && real >= std::numeric_limits<int>::min() &&
        real <= std::numeric_limits<int>::max()) {
        return static_cast<int>(real);
    }
    ENGINE_LOG_WARN("UserDefault: \"%s\" holds \"%s\", not an integer; using %d", key, text.c_str(), defaultValue);
    return defaultValue;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    std::string text;
    if (!lookup(key, &text)) return defaultValue;
    std::string t = trimmed(text);
    // Four spellings are understood, in lower case and with surrounding whitespace ignored.
    // Others, such as "TRUE" or "2", give the default and a warning.
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    ENGINE_LOG_WARN("UserDefault: \"%s\" holds \"%s\", not a flag; using %s", key, text.c_str(),
                    defaultValue ? "true" : "false");
    return defaultValue;
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    std::string text;
    if (!lookup(key, &text)) return defaultValue;
    double value = 0.0;
    // Parsed as a double and then narrowed to float.
    if (parseNumber(text, &value)) return static_cast<float>(value);
    ENGINE_LOG_WARN("UserDefault: \"%s\" holds \"%s\", not a number; using %g", key, text.c_str(),
                    static_cast<double>(defaultValue));
    return defaultValue;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    std::string text;
    // A stored empty string counts as present and is returned in place of the default.
    return lookup(key, &text) ? text : defaultValue;
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    setValue(key, std::to_string(value));
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    setValue(key, value ? "true" : "false");
}

void UserDefault::setFloatForKey(const char* key, float value) {
    char buffer[32];
    // Gives the shortest text that reads back as the same float, whatever the locale: 0.1f is
    // stored as "0.1". No terminating zero is written, so the end comes from result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    setValue(key, std::string(buffer, result.ptr));
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    setValue(key, value);
}

// True for any stored value, even one the typed getters cannot parse.
bool UserDefault::hasKey(const char* key) {
    std::string text;
    return lookup(key, &text);
}

void UserDefault::deleteValueForKey(const char* key) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(_mutex);
    // Deleting an absent key writes nothing, unless an earlier save failed and is still owed.
    if (_values.erase(key) > 0 || _unsaved) _unsaved = !save();
}

}  // namespace engine
