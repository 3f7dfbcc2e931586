# End to end: the program killed at random moments while the login reward is
# claimed; each next boot finds the prize given once or not at all
# (tests/app/save_kill_test.sh).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_save_kill COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/save_kill_test.sh $<TARGET_FILE:tarvoquest> 20)
  set_tests_properties(app_save_kill PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endif()
