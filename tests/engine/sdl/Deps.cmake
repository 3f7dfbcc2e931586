# The window backend's tests need its target; without SDL they build as skips.
if(TARGET engine_sdl)
  target_link_libraries(${test_target} PRIVATE engine_sdl)
endif()
