# End to end: from the title a scripted player opens the complaint form, types
# and sends; a loopback server started by the test receives the body
# (tests/app/complaint_test.sh, with its helper tests/app/http_capture.cpp).
if(TARVOQUEST_BUILD_TESTS)
  add_executable(tq_http_capture ${CMAKE_SOURCE_DIR}/tests/app/http_capture.cpp
                                 ${CMAKE_SOURCE_DIR}/tests/support/LoopbackHttpServer.cpp)
  target_include_directories(tq_http_capture PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_link_libraries(tq_http_capture PRIVATE Threads::Threads)
  add_test(NAME app_complaint COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/complaint_test.sh
                                      $<TARGET_FILE:tarvoquest> $<TARGET_FILE:tq_http_capture>)
  set_tests_properties(app_complaint PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endif()
