# End to end: a first launch plays the tutorial battle to its victory screen,
# answering only its gift packs and hints, and the next boot leaves it behind
# (tests/app/tutorial_battle_test.sh).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_tutorial_battle
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/tutorial_battle_test.sh $<TARGET_FILE:tarvoquest>)
endif()
