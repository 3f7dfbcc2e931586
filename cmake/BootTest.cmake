# The end-to-end boot check: two headless boots of the program in a fresh data
# folder (first launch into the tutorial battle, then the title menu).
if(TARVOQUEST_BUILD_TESTS)
  add_test(NAME app_boot COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/boot_test.sh $<TARGET_FILE:tarvoquest>)
  set_tests_properties(app_boot PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endif()
