// Calls out of the library without a JVM: the desktop host records them in
// order, answers the device-identifier requests with fixed strings, and runs
// what the game registered for a method.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "base/Recorder.h"
#include "host/DesktopHost.h"
#include "host/JniHelper.h"

using engine::DesktopHost;
using engine::HostCall;
using engine::JniHelper;

namespace {

// The recorder and the desktop host are singletons, so what one test leaves in them would be seen
// by the next. A test makes its calls through JniHelper and then checks two separate records: the
// text lines the recorder keeps, read with hostEvents(), and the structured HostCall list the host
// keeps, read with calls().
class DesktopHostTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    // The host is reset on both sides of a test because handlers capture the test's locals by
    // reference and would dangle if they stayed registered. Both resets run while the fixture is
    // alive: as a member it is built before this body and destroyed after the destructor's.
    DesktopHostTest() { DesktopHost::instance().reset(); }
    ~DesktopHostTest() override { DesktopHost::instance().reset(); }
    // Gives the details text of the "host" events in recorded order, for example "UmengLevel(0,
    // 1)".
    static std::vector<std::string> hostEvents() {
        std::vector<std::string> out;
        for (const auto& e : engine::Recorder::instance().eventsOfKind("host")) out.push_back(e.details);
        return out;
    }
};

TEST_F(DesktopHostTest, CallsAreRecordedInOrderWithTheirArguments) {
    ASSERT_FALSE(JniHelper::hasJavaVM()) << "test programs run without a JVM";
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "getIMEI", "()V");
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "UmengLevel", "(II)V", 0, 1);
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "GuangGaoTanChu_ChaPing", "(I)V", -7);
    // The two escaped bytes are one UTF-8 character. They must come through unchanged and quoted
    // in the record, and the boolean is written as 1.
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "note", "(Ljava/lang/String;Z)V", std::string("h\xc3\xa9"),
                                    true);
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "getChannelID", "()V");

    const std::vector<std::string> expected = {
        "getIMEI()", "UmengLevel(0, 1)", "GuangGaoTanChu_ChaPing(-7)", "note(\"h\xc3\xa9\", 1)", "getChannelID()",
    };
    EXPECT_EQ(hostEvents(), expected);
    auto calls = DesktopHost::instance().calls();
    // An ASSERT, because the indexing below would read past the end of a shorter list.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1].className, ENGINE_HOST_CLASS);
    EXPECT_EQ(calls[1].signature, "(II)V");
    ASSERT_EQ(calls[3].args.size(), 2u);
    EXPECT_EQ(calls[3].args[0].kind, engine::HostArg::Kind::String);
    EXPECT_EQ(calls[3].args[0].stringValue, "h\xc3\xa9");
}

// The game answers the identifier requests the way the Java host would:
// through its export for that identifier.
TEST_F(DesktopHostTest, RegisteredHandlersAnswerWithTheFixedStrings) {
    std::vector<std::pair<std::string, std::string>> delivered;
    for (const char* method : {"getIMEI", "getIMSI", "getMAC", "getVersionCode", "getChannelID"})
        DesktopHost::instance().onCall(method, [&](const HostCall& call, const std::string& answer) {
            delivered.emplace_back(call.methodName, answer);
        });
    // Six calls go out but only five methods have handlers, so delivered gets five entries while
    // the recorder gets six events.
    for (const char* method : {"getIMEI", "getIMSI", "getMAC", "getVersionCode", "getChannelID", "exitAppFunc"})
        JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, method, "()V");

    const std::vector<std::pair<std::string, std::string>> expected = {
        {"getIMEI", "000000000000000"}, {"getIMSI", "000000000000000"}, {"getMAC", "02:00:00:00:00:00"},
        {"getVersionCode", "1"},        {"getChannelID", "desktop"},
    };
    EXPECT_EQ(delivered, expected);
    EXPECT_EQ(hostEvents().size(), 6u) << "a method without a handler is still recorded";

    // An empty answer is still an answer: the handler runs and receives the empty string.
    DesktopHost::instance().setAnswer("getIMEI", "");
    delivered.clear();
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "getIMEI", "()V");
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].second, "");
    // The string form returns the fixed answer to its caller directly, and an empty string for a
    // method that has no answer.
    EXPECT_EQ(JniHelper::callStaticStringMethod(ENGINE_HOST_CLASS, "getMAC", "()Ljava/lang/String;"),
              "02:00:00:00:00:00");
    EXPECT_EQ(JniHelper::callStaticStringMethod(ENGINE_HOST_CLASS, "unknown", "()Ljava/lang/String;"), "");
}

// Three getIMEI calls go out. The first runs the outer handler, which calls getIMSI and replaces
// itself; the second runs the replacement, which removes itself; the third finds no handler and is
// only recorded. That gives one run of each handler and four events.
TEST_F(DesktopHostTest, AHandlerMayCallOutAgainAndReplaceOrRemoveItself) {
    int firstRuns = 0, secondRuns = 0;
    DesktopHost::instance().onCall("getIMEI", [&](const HostCall&, const std::string&) {
        ++firstRuns;
        JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "getIMSI", "()V");
        // The handler is replaced while it is still running, and the new one takes over from the
        // next call. It captures secondRuns, a local of the test, so it does not depend on the
        // outer lambda staying alive.
        DesktopHost::instance().onCall("getIMEI", [&](const HostCall&, const std::string&) {
            ++secondRuns;
            // Registering a null handler removes the current one.
            DesktopHost::instance().onCall("getIMEI", nullptr);
        });
    });
    for (int i = 0; i < 3; ++i) JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "getIMEI", "()V");
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 1);
    const std::vector<std::string> expected = {"getIMEI()", "getIMSI()", "getIMEI()", "getIMEI()"};
    EXPECT_EQ(hostEvents(), expected);
}

}  // namespace

namespace {

// Calls that could never work on the device are refused on the desktop too,
// so a mistake shows up in desktop runs.
TEST_F(DesktopHostTest, CallsThatDoNotFitTheirSignatureAreRefused) {
    // One argument for a signature that declares two.
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "a", "(II)V", 1);
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "b", "(I)V", "text");
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "c", "(Ljava/lang/String;)V", 3);
    // The signature asks for a byte array, which an int cannot fill.
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "d", "([B)V", 3);
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "e", "garbage");
    // The return type has to fit the form of the call as well: this signature returns an int, but
    // the call is the void one.
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "f", "()I");
    // The reverse case: getMAC has a fixed answer, yet a void signature on a string call yields
    // the empty string instead of it.
    EXPECT_EQ(JniHelper::callStaticStringMethod(ENGINE_HOST_CLASS, "getMAC", "()V"), "");
    // A refused call leaves neither an event nor a kept call, only a log line.
    EXPECT_TRUE(hostEvents().empty());
    EXPECT_TRUE(DesktopHost::instance().calls().empty());
    EXPECT_TRUE(fixture.logged("not called"));
}

// A long run keeps a bounded record: the newest events and calls only, and
// with a capacity of 0 (the app's) no events at all, though a trace printer
// still sees each one.
TEST_F(DesktopHostTest, TheRecordOfALongRunStaysBounded) {
    auto& recorder = engine::Recorder::instance();
    ASSERT_EQ(recorder.capacity(), engine::Recorder::kDefaultCapacity);
    recorder.setCapacity(5);
    // Twelve calls, numbered 0 to 11, pass through a capacity of 5, so 7 to 11 remain.
    for (int i = 0; i < 12; ++i) JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "UmengLevel", "(II)V", i, 0);
    EXPECT_EQ(hostEvents(), (std::vector<std::string>{"UmengLevel(7, 0)", "UmengLevel(8, 0)", "UmengLevel(9, 0)",
                                                      "UmengLevel(10, 0)", "UmengLevel(11, 0)"}));
    int printed = 0;
    recorder.setListener([&](const engine::RecordedEvent&) { ++printed; });
    // Lowering the capacity to 0 also drops the events already held. The listener was set after
    // the twelve calls, so it counts just the one below.
    recorder.setCapacity(0);
    EXPECT_TRUE(recorder.events().empty());
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "getIMEI", "()V");
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(printed, 1);
    // The listener refers to the local counter and has to go before that does. The default
    // capacity is restored because the recorder is shared, and the last check on hostEvents()
    // needs events to be kept.
    recorder.setListener(nullptr);
    recorder.setCapacity(engine::Recorder::kDefaultCapacity);

    for (size_t i = 0; i < DesktopHost::kKeptCalls + 10; ++i)
        JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "UmengLevel", "(II)V", static_cast<int>(i), 1);
    auto calls = DesktopHost::instance().calls();
    // Checked as an upper bound, not an exact count; what must hold is that the newest call,
    // number kKeptCalls + 9, is the last one kept.
    EXPECT_LE(calls.size(), DesktopHost::kKeptCalls);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().describe(), "UmengLevel(" + std::to_string(DesktopHost::kKeptCalls + 9) + ", 1)");

    // The program keeps no calls; their handlers and answers work as before.
    DesktopHost::instance().setKeepCalls(false);
    EXPECT_TRUE(DesktopHost::instance().calls().empty());
    int handled = 0;
    DesktopHost::instance().onCall("getIMEI", [&](const engine::HostCall&, const std::string&) { ++handled; });
    // A string call runs the registered handler too, besides returning the answer.
    EXPECT_EQ(JniHelper::callStaticStringMethod(ENGINE_HOST_CLASS, "getIMEI", "()Ljava/lang/String;"),
              "000000000000000");
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(DesktopHost::instance().calls().empty());
    EXPECT_EQ(hostEvents().back(), "getIMEI()");
    // The reset switches the keeping of calls back on, so the next call is the only one in the
    // list.
    DesktopHost::instance().reset();
    JniHelper::callStaticVoidMethod(ENGINE_HOST_CLASS, "getMAC", "()V");
    EXPECT_EQ(DesktopHost::instance().calls().size(), 1u) << "a reset keeps calls again";
}

}  // namespace
