// Formatting of host calls for the recorder.
#include "host/HostCall.h"

namespace engine {

std::string HostCall::describe() const {
    std::string text = methodName + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) text += ", ";
        if (args[i].kind == HostArg::Kind::Int)
            text += std::to_string(args[i].intValue);
        else
            text += "\"" + args[i].stringValue + "\"";
    }
    return text + ")";
}

}  // namespace engine
