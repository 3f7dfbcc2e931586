# End to end: the program killed at moments spread over an opened red envelope
# and its claims, and over a won level's victory screen with its first
# three-star reward; each next boot finds every reward whole or not at all
# (tests/app/red_envelope_kill_test.sh, tests/app/victory_kill_test.sh with
# the battle recorder).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_red_envelope_kill
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/red_envelope_kill_test.sh $<TARGET_FILE:tarvoquest> 12)
  add_test(NAME app_victory_kill COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/victory_kill_test.sh
                                         $<TARGET_FILE:tarvoquest> $<TARGET_FILE:tq_record_battle> 12)
  set_tests_properties(app_red_envelope_kill app_victory_kill PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endif()
