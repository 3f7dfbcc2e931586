// The preferences store: small named values (integers, flags, floats, text)
// kept in "UserDefault.xml" in the writable data folder. Every write is on
// disk when the setter returns (temporary file, fsync, rename), so a crash or
// a power cut leaves either the old store or the new one, never half of it.
// A damaged file is moved aside as "<name>.bad" and reported; the store then
// starts from whatever could still be read from it. Every value the setters
// accept reads back byte for byte (whitespace-only text, CR, bytes that are not
// UTF-8 and NUL included).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class UserDefault {
public:
    // The store of the current writable folder, read on first use (and read
    // again when the writable folder has changed since).
    static UserDefault* getInstance();
    // Forgets the cached store, so the next getInstance() reads the file again
    // (tests use it to simulate a restart or a changed data folder).
    static void reset();

    // A missing key, or text that is not a number of that kind, reads as the default.
    int getIntegerForKey(const char* key, int defaultValue = 0);
    bool getBoolForKey(const char* key, bool defaultValue = false);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    std::string getStringForKey(const char* key, const std::string& defaultValue = std::string());

    void setIntegerForKey(const char* key, int value);
    void setBoolForKey(const char* key, bool value);
    void setFloatForKey(const char* key, float value);
    void setStringForKey(const char* key, const std::string& value);
    // Sets several values with one write of the file, so that either all of
    // them reach the disk or none does. Returns whether they are on disk; the
    // store holds them either way (like the single setters, which log a failed
    // write and keep the value for the next one).
    bool setValuesForKeys(const std::vector<std::pair<std::string, std::string>>& values);

    // Whether a key has been stored.
    bool hasKey(const char* key);
    void deleteValueForKey(const char* key);

    // Nothing to do: each setter has already written the store durably.
    void flush() {}

    // The full path of the store file.
    const std::string& getFilePath() const { return _path; }

    // Element names are XML names: other characters of a key are written as
    // _xHH_ (one per UTF-8 byte) so that any key round-trips.
    static std::string encodeKey(const std::string& key);
    static std::string decodeKey(const std::string& name);
    // Values that the XML text cannot carry as they are (whitespace-only or
    // with whitespace at either end, CR, control characters, bytes that are
    // not UTF-8) are written with the same _xHH_ escapes and the attribute
    // escaped="1"; every other value is written as it is.
    static bool needsEscape(const std::string& value);
    static std::string escapeValue(const std::string& value);

private:
    explicit UserDefault(std::string path);
    void load();
    void salvage(const std::string& text);
    bool setAside();
    void setValue(const char* key, const std::string& text);
    bool lookup(const char* key, std::string* text);
    bool save();

    std::string _path;
    std::map<std::string, std::string> _values;
    // Off when a damaged store could not be moved aside: writing would destroy it.
    bool _writable = true;
    // The last write did not reach the disk: the next setter writes even if
    // its value is unchanged.
    bool _unsaved = false;
    std::mutex _mutex;
};

}  // namespace engine
