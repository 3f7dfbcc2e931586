# A test tool: records an --input script that wins a battle by input alone
# (tests/tools/record_battle.cpp), and the black-box run that records a won
# battle and replays it in the program (tests/app/recorded_battle_test.sh), and
# the first run's road played by its bot (tests/app/first_run_test.sh), and
# the runs of a hammer level and of a later level.
if(TARVOQUEST_BUILD_TESTS)
  add_executable(tq_record_battle ${CMAKE_SOURCE_DIR}/tests/tools/record_battle.cpp)
  target_link_libraries(tq_record_battle PRIVATE tarvoquest_testsupport)
  add_test(NAME app_recorded_battle
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/recorded_battle_test.sh $<TARGET_FILE:tarvoquest>
                   $<TARGET_FILE:tq_record_battle>)
  set_tests_properties(app_recorded_battle PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
  # The first run's road from a fresh folder to the battle of level 2
  # (tests/app/first_run_test.sh), played by the recorder's bot.
  add_test(NAME app_first_run
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/first_run_test.sh $<TARGET_FILE:tarvoquest>
                   $<TARGET_FILE:tq_record_battle>)
  set_tests_properties(app_first_run PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
  # A hammer level (level 3) won by input from a boot (tests/app/hammer_battle_test.sh).
  add_test(NAME app_hammer_battle
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/hammer_battle_test.sh $<TARGET_FILE:tarvoquest>
                   $<TARGET_FILE:tq_record_battle>)
  set_tests_properties(app_hammer_battle PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
  # A later level (level 17) flown with revives from the level select to its
  # victory screen (tests/app/later_level_test.sh).
  add_test(NAME app_later_level
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/later_level_test.sh $<TARGET_FILE:tarvoquest>
                   $<TARGET_FILE:tq_record_battle>)
  set_tests_properties(app_later_level PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endif()
