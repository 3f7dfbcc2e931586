// The stand-in for the Java host in desktop and headless runs (no JVM). It
// records every call the library makes (engine::Recorder, kind "host",
// details as HostCall::describe(), for example "getChannelID()"), keeps fixed
// answers for the device-identifier requests, and lets the game decide what
// happens when a method is called ("when getIMEI is called, answer through
// the IMEI export").
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/HostCall.h"

namespace engine {

class DesktopHost {
public:
    static DesktopHost& instance();

    // Runs after the call is recorded, on the calling thread, with the call
    // and the method's fixed answer ("" when it has none). One handler per
    // method name; an empty handler removes it. A handler may call out again.
    using Handler = std::function<void(const HostCall& call, const std::string& answer)>;
    void onCall(const std::string& methodName, Handler handler);

    // The fixed answers. Defaults: getIMEI and getIMSI "000000000000000",
    // getMAC "02:00:00:00:00:00", getVersionCode "1", getChannelID "desktop".
    void setAnswer(const std::string& methodName, const std::string& answer);
    std::string answerFor(const std::string& methodName) const;

    // A call out of the library (JniHelper routes here when no JVM is present).
    void call(const HostCall& call);
    // A call whose host method returns a string: the fixed answer.
    std::string callForString(const HostCall& call);

    // The calls so far, oldest first (at most the newest kKeptCalls: older
    // ones are let go in halves, so a long run stays small).
    static constexpr size_t kKeptCalls = 4096;
    std::vector<HostCall> calls() const;
    // Whether calls() keeps them (the default, for tests); the program keeps
    // none, as it keeps no recorded events: nothing in it reads them back.
    void setKeepCalls(bool keep);
    // Forgets the calls and handlers, restores the default answers and keeps
    // calls again.
    void reset();

private:
    DesktopHost();
    void restoreDefaultAnswersLocked();
    Handler dispatch(const HostCall& call, std::string& answer);

    mutable std::mutex _mutex;
    std::vector<HostCall> _calls;
    bool _keepCalls = true;
    std::map<std::string, Handler> _handlers;
    std::map<std::string, std::string> _answers;
};

}  // namespace engine
