# The Java bridge against a real JVM: javac compiles the test host class, a
# Java main loads libtarvoquest_jni.so and a small probe library with the
# test's own exports (next to the real ones), calls them and checks the calls
# back. Registered only when the JDK's java and javac are found (included
# from cmake/Jni.cmake, which found the JDK).
find_program(TARVOQUEST_JAVAC javac HINTS ${TARVOQUEST_JDK_HOME}/bin NO_DEFAULT_PATH)
find_program(TARVOQUEST_JAVA java HINTS ${TARVOQUEST_JDK_HOME}/bin NO_DEFAULT_PATH)
if(NOT TARVOQUEST_JAVAC OR NOT TARVOQUEST_JAVA)
  message(STATUS "javac or java missing: the JVM bridge test is not registered")
  return()
endif()
# A sanitized library cannot be loaded into a plain java process (the
# sanitizer runtime must come first, and the JVM's own signal use trips it);
# the bridge is checked by the plain build.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  message(STATUS "Sanitizer build: the JVM bridge test is not registered")
  return()
endif()

set(_jvm_dir ${CMAKE_SOURCE_DIR}/tests/engine/host)
file(GLOB _jvm_java_sources CONFIGURE_DEPENDS ${_jvm_dir}/java/com/tarvoquest/game/*.java)
set(_jvm_classes ${CMAKE_BINARY_DIR}/jvm_test_classes)
add_custom_command(
  OUTPUT ${_jvm_classes}/.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_jvm_classes}
  COMMAND ${TARVOQUEST_JAVAC} -encoding UTF-8 -d ${_jvm_classes} ${_jvm_java_sources}
  COMMAND ${CMAKE_COMMAND} -E touch ${_jvm_classes}/.stamp
  DEPENDS ${_jvm_java_sources}
  COMMENT "Compiling the Java test host")
add_custom_target(jvm_test_classes ALL DEPENDS ${_jvm_classes}/.stamp)

# The probe's exports call into the engine inside libtarvoquest_jni.so; it
# links that library instead of the static ones so there is one engine.
file(GLOB _jvm_probe_sources CONFIGURE_DEPENDS ${_jvm_dir}/jni/*.cpp)
add_library(test_engine_host_jni_probe SHARED ${_jvm_probe_sources})
target_link_libraries(test_engine_host_jni_probe PRIVATE tarvoquest_jni Threads::Threads)
target_include_directories(test_engine_host_jni_probe PRIVATE
  $<TARGET_PROPERTY:engine,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(test_engine_host_jni_probe PRIVATE
  $<TARGET_PROPERTY:engine,INTERFACE_COMPILE_DEFINITIONS>)
add_dependencies(test_engine_host_jni_probe jvm_test_classes)

add_test(NAME engine_host_jvm_bridge
  COMMAND ${TARVOQUEST_JAVA} -Xcheck:jni -cp ${_jvm_classes} com.tarvoquest.game.JniBridgeCheck
          $<TARGET_FILE:tarvoquest_jni> $<TARGET_FILE:test_engine_host_jni_probe>)
set_tests_properties(engine_host_jvm_bridge PROPERTIES
  TIMEOUT 60
  FAIL_REGULAR_EXPRESSION "WARNING in native method|FATAL ERROR|FAILED"
  ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
