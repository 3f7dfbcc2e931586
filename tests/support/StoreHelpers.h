// Test helpers for the game's two save stores: the preferences (integer keys
// of UserDefault) and the key/value store of Global, each read or write in a
// batch of its own.
#pragma once

#include <string>

namespace storetest {

// The preference `key`, 0 when it is not set; and its write.
int prefs(const char* key);
void setPrefs(const char* key, int value);

// One store batch around a single write or read of `key`.
void writeStore(const std::string& key, const std::string& value);
std::string readStore(const std::string& key);

// The same for a number: the stored text read as an integer (0 when it is
// missing or not a number), and the number written as text.
int storeInt(const std::string& key);
void setStore(const std::string& key, int value);

}  // namespace storetest
