# End to end: from a boot past the tutorial, a won level 1 through the victory
# screen back to the level select (its coin gift and a chapter chest there),
# and a lost one through the defeat overlay's retry and back
# (tests/app/results_test.sh, with the battle recorder).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_results COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/results_test.sh $<TARGET_FILE:tarvoquest>
                                    $<TARGET_FILE:tq_record_battle>)
  set_tests_properties(app_results PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endif()
