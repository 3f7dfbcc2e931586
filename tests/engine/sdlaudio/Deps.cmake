# SDL2_mixer playback needs the window target's library; without SDL the
# tests build as skips.
if(TARGET engine_sdl)
  target_link_libraries(${test_target} PRIVATE engine_sdl)
endif()
