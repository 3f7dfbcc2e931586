# End to end: hero 1 gains a star and then the maximum star from hero select,
# and the firing-pattern preview panel opens and closes
# (tests/app/star_up_test.sh).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_star_up
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/star_up_test.sh $<TARGET_FILE:tarvoquest>)
endif()
