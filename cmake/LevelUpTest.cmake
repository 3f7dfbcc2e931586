# End to end: hero 1 is levelled up once from hero select, then pet 1 is bought,
# equipped and taken into a battle
# (tests/app/level_up_test.sh).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_level_up
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/level_up_test.sh $<TARGET_FILE:tarvoquest>)
endif()
