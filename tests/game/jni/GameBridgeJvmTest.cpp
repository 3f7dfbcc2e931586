// Runs the game's host-bridge check inside a real JVM (GameBridgeCheck.java)
// and passes when every one of its checks passed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "director/Director.h"

namespace {

#ifdef TQ_GAME_JVM_JAVA
TEST(GameBridgeInJvm, JavaHostDrivesTheExportsAndReceivesTheRequests) {
    engine::Director::reset();
    std::string preload = TQ_GAME_JVM_PRELOAD;
    std::string environment;
    // With no preload library the environment part stays empty and the command begins with the
    // quoted java path. Otherwise the assignments come before that path, so the shell sets them
    // for this one child only.
    if (!preload.empty())
        environment = "LD_PRELOAD='" + preload +
                      "' ASAN_OPTIONS=detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:use_sigaltstack=0 ";
    std::string command = environment + "'" + TQ_GAME_JVM_JAVA + "' -Xcheck:jni -cp '" + TQ_GAME_JVM_CLASSES +
                          "' com.tarvoquest.game.GameBridgeCheck '" + TQ_GAME_JVM_LIBRARY + "' '" + TQ_GAME_JVM_PROBE +
                          "' 2>&1";
    // The shell's 2>&1 sends error output into the same pipe, so one string holds all that the
    // searches below need.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
    // -Xcheck:jni can print this warning while the process still ends with status 0, hence the
    // search of the text.
    EXPECT_EQ(output.find("WARNING in native method"), std::string::npos) << output;
    // A run that ended early with status 0 would lack this closing line.
    EXPECT_NE(output.find("all game bridge checks passed"), std::string::npos) << output;
}
#else
TEST(GameBridgeInJvm, JavaHostDrivesTheExportsAndReceivesTheRequests) {
    engine::Director::reset();
    GTEST_SKIP() << "built without a JDK";
}
#endif

}  // namespace
