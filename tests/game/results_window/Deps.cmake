# The result screens drawn in the window backend; without SDL it builds as a skip.
if(TARGET engine_sdl)
  target_link_libraries(${test_target} PRIVATE engine_sdl)
endif()
