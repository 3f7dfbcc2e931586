# End to end: from a boot past the tutorial with the red envelopes unlocked,
# the title, hero select, the pet screen and the level select into the
# red-envelope screen, where one envelope is opened and its three prizes are
# claimed (tests/app/red_envelope_test.sh).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_red_envelope COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/red_envelope_test.sh $<TARGET_FILE:tarvoquest>)
  set_tests_properties(app_red_envelope PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endif()
