# End to end: from a boot past the tutorial with one key, the title, hero
# select, the pet screen, the level select and the building screen, where the
# field is built once (tests/app/building_test.sh).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_building COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/building_test.sh $<TARGET_FILE:tarvoquest>)
  set_tests_properties(app_building PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endif()
