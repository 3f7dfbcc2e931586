# The window backend's tests need its target; without SDL they build as skips.
# One of them runs the program itself, so it is built first.
if(TARGET engine_sdl)
  target_link_libraries(${test_target} PRIVATE engine_sdl)
  add_dependencies(${test_target} tarvoquest)
  target_compile_definitions(${test_target} PRIVATE TARVOQUEST_APP_PATH="$<TARGET_FILE:tarvoquest>")
endif()
