// The library's side of the host's bridge class JniTestHelper: what each of
// its native methods does. The host calls them on a thread of its choosing;
// each converts its arguments there (the JNI exports in JniTestHelperExports.cpp
// turn Java strings into UTF-8 bytes) and hands the rest to the engine thread,
// where the work runs at the next frame in the order of the calls. No state
// of the library is touched on the host's thread.
#pragma once

#include <string>

namespace JniTestHelper {

// Pause and resume of the running battle (only while isInLevel holds and a
// battle layer exists when the work runs).
void GamePause();
void GameResume();
// Ends the engine's director, which ends the program.
void endProgram();

// Device strings, already converted to UTF-8 bytes.
void writeIMEI(const std::string& text);
void writeChannelID(const std::string& text);
void writeIMSI(const std::string& text);
void writeMAC(const std::string& text);
void writeVersionCode(const std::string& text);

// A grant from the host's activity page (type 0-7).
void getActivity(int type, int amount);

// Feature switches: 0 turns the switch off, 1 on, any other value leaves it.
void setADchaPing(int value);
void setADbanner(int value);
void setDropPackA(int value);
void setDropPackB(int value);
void setDropPackC(int value);
void setDropPackE(int value);
void setMianFeiLiBao(int value);
void setMoreGameShow(int value);
void setKeFuShow(int value);
void setLingWanJu(int value);
void setOpenActivity(int value);
// 1 selects the usual edition art, 2 the alternate one; other values leave it.
void setBanHaoID(int value);
// Accepted for the host; they change nothing (the information-feed and
// rewarded adverts stay off).
void setADxinXiLiu(int value);
void setADjili(int value);

// Desktop and headless runs: lets the engine's desktop host answer the five
// device-identifier requests through the matching exports, as the Java host
// does. Does nothing when a Java host is present.
void answerIdentifierRequestsOnDesktop();

}  // namespace JniTestHelper
