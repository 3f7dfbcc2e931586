// A call from the library to its host: the host class, the static method's
// name and JNI signature, and the arguments (ints and strings).
#pragma once

#include <string>
#include <type_traits>
#include <vector>

namespace engine {

struct HostArg {
    enum class Kind { Int, String };
    Kind kind = Kind::Int;
    int intValue = 0;
    std::string stringValue;

    // Any integer (bool gives 0 or 1) is passed to the host as a Java int.
    template <typename T, typename = std::enable_if_t<std::is_integral<T>::value>>
    HostArg(T value) : kind(Kind::Int), intValue(static_cast<int>(value)) {}
    HostArg(const std::string& value) : kind(Kind::String), stringValue(value) {}
    HostArg(const char* value) : kind(Kind::String), stringValue(value ? value : "") {}
};

struct HostCall {
    std::string className;   // "com/tarvoquest/game/JniTestHelper"
    std::string methodName;  // "UmengLevel"
    std::string signature;   // "(II)V"
    std::vector<HostArg> args;

    // How the recorder and --trace show the call: "UmengLevel(0, 1)",
    // strings in double quotes: "writeNote(\"abc\")".
    std::string describe() const;
};

}  // namespace engine
