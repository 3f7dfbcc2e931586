# The game's host bridge in a real JVM: javac compiles the test host class,
# the test program runs a Java main that loads libtarvoquest_jni.so and the
# probe library and checks the exports and calls out. Without a JDK (no
# tarvoquest_jni target, or no java/javac) the test reports itself skipped.
# The set-up is deferred to the end of the top-level CMakeLists, where the
# JNI library target exists.
function(tarvoquest_setup_game_jvm_test target)
  set(_game_jvm_dir ${CMAKE_SOURCE_DIR}/tests/game/jni)
  if(TARGET tarvoquest_jni)
    find_program(TARVOQUEST_GAME_JAVAC javac HINTS ${TARVOQUEST_JDK_HOME}/bin)
    find_program(TARVOQUEST_GAME_JAVA java HINTS ${TARVOQUEST_JDK_HOME}/bin)
  endif()
  if(TARGET tarvoquest_jni AND TARVOQUEST_GAME_JAVAC AND TARVOQUEST_GAME_JAVA)
    file(GLOB _game_jvm_java_sources CONFIGURE_DEPENDS ${_game_jvm_dir}/java/com/tarvoquest/game/*.java)
    set(_game_jvm_classes ${CMAKE_BINARY_DIR}/game_jvm_test_classes)
    add_custom_command(
      OUTPUT ${_game_jvm_classes}/.stamp
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_game_jvm_classes}
      COMMAND ${TARVOQUEST_GAME_JAVAC} -encoding UTF-8 -d ${_game_jvm_classes} ${_game_jvm_java_sources}
      COMMAND ${CMAKE_COMMAND} -E touch ${_game_jvm_classes}/.stamp
      DEPENDS ${_game_jvm_java_sources}
      COMMENT "Compiling the game's Java test host")
    add_custom_target(game_jvm_test_classes DEPENDS ${_game_jvm_classes}/.stamp)

    # The probe calls into the game inside libtarvoquest_jni.so, so it links
    # that library rather than the static ones: one engine, one Global.
    add_library(test_game_jni_probe SHARED ${_game_jvm_dir}/probe/GameBridgeProbe.cpp)
    target_link_libraries(test_game_jni_probe PRIVATE tarvoquest_jni Threads::Threads)
    target_include_directories(test_game_jni_probe PRIVATE
      $<TARGET_PROPERTY:tarvoquest_game,INTERFACE_INCLUDE_DIRECTORIES>
      $<TARGET_PROPERTY:engine,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(test_game_jni_probe PRIVATE
      $<TARGET_PROPERTY:engine,INTERFACE_COMPILE_DEFINITIONS>)

    # A sanitizer build: the JVM must load the sanitizer runtimes first, and
    # its own signal use and allocations are none of the check's business.
    set(_preload "")
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
      foreach(_runtime libasan.so libubsan.so)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_runtime}
                        OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(EXISTS "${_path}")
          string(APPEND _preload " ${_path}")
        endif()
      endforeach()
      string(STRIP "${_preload}" _preload)
    endif()
    target_compile_definitions(${target} PRIVATE TQ_GAME_JVM_PRELOAD="${_preload}")

    add_dependencies(${target} game_jvm_test_classes test_game_jni_probe tarvoquest_jni)
    target_compile_definitions(${target} PRIVATE
      TQ_GAME_JVM_JAVA="${TARVOQUEST_GAME_JAVA}"
      TQ_GAME_JVM_CLASSES="${_game_jvm_classes}"
      TQ_GAME_JVM_LIBRARY="$<TARGET_FILE:tarvoquest_jni>"
      TQ_GAME_JVM_PROBE="$<TARGET_FILE:test_game_jni_probe>")
  else()
    message(STATUS "No JDK: the game's JVM bridge test will report itself skipped")
  endif()
endfunction()
# (A deferred call's arguments are read when it runs: pass the name as text.)
cmake_language(EVAL CODE
  "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL tarvoquest_setup_game_jvm_test [[${test_target}]])")
