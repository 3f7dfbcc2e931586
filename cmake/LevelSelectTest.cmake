# End to end: from a boot past the tutorial that owns pet 1, the title, hero
# select, the pet screen, the level select and the pre-battle popup into the
# battle of level 1 (tests/app/level_select_test.sh).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_level_select COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/level_select_test.sh $<TARGET_FILE:tarvoquest>)
  set_tests_properties(app_level_select PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endif()
