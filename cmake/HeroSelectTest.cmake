# End to end: from a boot past the tutorial, the title's login reward, hero
# select with a swipe, and back to the title (tests/app/hero_select_test.sh).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_hero_select COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/hero_select_test.sh $<TARGET_FILE:tarvoquest>)
  set_tests_properties(app_hero_select PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endif()
