# The screenshot gallery (scripts/gallery.sh) on a few screens in an offscreen
# window, with its exit status (tests/app/gallery_test.sh).
if(TARVOQUEST_BUILD_TESTS AND TARGET engine_sdl)
  add_test(NAME app_gallery COMMAND bash ${CMAKE_SOURCE_DIR}/tests/app/gallery_test.sh $<TARGET_FILE:tarvoquest>
                                    $<TARGET_FILE:tq_record_battle>)
  set_tests_properties(app_gallery PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180
                       ENVIRONMENT "TARVOQUEST_ASSETS=${CMAKE_SOURCE_DIR}/assets")
endif()
