// The host's bridge class. Every call out of the library goes to a static
// method of this Java class, and every native method the host calls is
// declared by it; ENGINE_HOST_EXPORT gives the exported symbol of such a
// native method:
//   extern "C" JNIEXPORT void JNICALL ENGINE_HOST_EXPORT(GamePause)(JNIEnv*, jclass);
#pragma once

#define ENGINE_HOST_CLASS "com/tarvoquest/game/JniTestHelper"
#define ENGINE_HOST_EXPORT(method) Java_com_tarvoquest_game_JniTestHelper_##method
