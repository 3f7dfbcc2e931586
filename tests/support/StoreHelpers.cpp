/*
 * Integer preferences go straight through UserDefault, while store values go through Global
 * between an open and a close; the integer store helpers build on the string ones.
 */
#include "StoreHelpers.h"

#include <cstdlib>

#include "PX_uiLayer/CommonFile.h"
#include "storage/UserDefault.h"

namespace storetest {

int prefs(const char* key) {
    return engine::UserDefault::getInstance()->getIntegerForKey(key, 0);
}

void setPrefs(const char* key, int value) {
    engine::UserDefault::getInstance()->setIntegerForKey(key, value);
}

void writeStore(const std::string& key, const std::string& value) {
    Global* global = Global::getInstance();
    global->openToskSql();
    global->setDataValue(key, value);
    global->closeToskSql();
}

std::string readStore(const std::string& key) {
    Global* global = Global::getInstance();
    global->openToskSql();
    // Held in a local so that the store is closed before returning.
    std::string value = global->searchDataFromTable(key);
    global->closeToskSql();
    return value;
}

int storeInt(const std::string& key) {
    // atoi stops at the first non-digit, so "12ab" reads as 12.
    return std::atoi(readStore(key).c_str());
}

void setStore(const std::string& key, int value) {
    writeStore(key, std::to_string(value));
}

}  // namespace storetest
