# The library the Java host loads: the game and the engine in one shared
# object, built against the JDK's jni.h. Without a JDK the engine's Java bridge
# is built without JNI (calls go to the desktop host) and this target is absent.
set(TARVOQUEST_JDK_HINTS $ENV{JAVA_HOME} /usr/lib/jvm/java-17-openjdk-amd64 /usr/lib/jvm/default-java)
find_path(TARVOQUEST_JNI_INCLUDE_DIR jni.h PATHS ${TARVOQUEST_JDK_HINTS} PATH_SUFFIXES include NO_DEFAULT_PATH)
if(NOT TARVOQUEST_JNI_INCLUDE_DIR)
  find_package(JNI QUIET)
  if(JNI_INCLUDE_DIRS)
    list(GET JNI_INCLUDE_DIRS 0 TARVOQUEST_JNI_INCLUDE_DIR)
  endif()
endif()
if(NOT TARVOQUEST_JNI_INCLUDE_DIR OR NOT EXISTS ${TARVOQUEST_JNI_INCLUDE_DIR}/linux/jni_md.h)
  message(STATUS "No JDK found: the Java bridge is built without JNI and tarvoquest_jni is skipped")
  return()
endif()
get_filename_component(TARVOQUEST_JDK_HOME ${TARVOQUEST_JNI_INCLUDE_DIR} DIRECTORY)
message(STATUS "JDK for the Java bridge: ${TARVOQUEST_JDK_HOME}")

# The engine compiles its bridge against jni.h; it never links libjvm (the
# host's JVM provides it at run time).
target_include_directories(engine PUBLIC ${TARVOQUEST_JNI_INCLUDE_DIR} ${TARVOQUEST_JNI_INCLUDE_DIR}/linux)
target_compile_definitions(engine PUBLIC HAVE_JNI=1)

add_library(tarvoquest_jni SHARED ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
# Whole archives: the exports (JNI_OnLoad and the host's native methods) are
# referenced by nothing inside the library, and must all be in it.
# (The plain tarvoquest_game after them brings the libraries they need.)
target_link_libraries(tarvoquest_jni PRIVATE
  -Wl,--whole-archive $<TARGET_FILE:tarvoquest_game> $<TARGET_FILE:engine> -Wl,--no-whole-archive
  tarvoquest_game)
target_link_options(tarvoquest_jni PRIVATE -Wl,--no-undefined)

if(TARVOQUEST_BUILD_TESTS)
  include(${CMAKE_SOURCE_DIR}/tests/engine/host/JvmTest.cmake)
endif()
