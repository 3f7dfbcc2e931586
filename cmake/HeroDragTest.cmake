# End to end: the tutorial battle of a first launch docks its goal panel,
# fires, and lets the hero be dragged (tests/app/hero_drag_test.sh).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_hero_drag
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/hero_drag_test.sh $<TARGET_FILE:tarvoquest>)
endif()
