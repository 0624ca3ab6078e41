# The real game played with virtual pads under Xvfb: a handheld pad, a
# desktop pad SDL knows, and both at once. pad_hooks goes into the game with
# LD_PRELOAD; it takes SDL 1.2's declarations only, and finds SDL 2 and the
# game's own libraries through dlsym. Skipped (status 77) where Xvfb, xdotool,
# xwd or SDL 2's library is missing; run alone, as it watches every frame.
if(TARGET brakkel)
  find_package(Python3 COMPONENTS Interpreter)
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  pkg_check_modules(PAD_SDL REQUIRED sdl SDL_mixer)
  add_library(pad_hooks MODULE ${CMAKE_CURRENT_LIST_DIR}/pad_hooks.cpp)
  target_include_directories(pad_hooks PRIVATE ${PAD_SDL_INCLUDE_DIRS})
  target_link_libraries(pad_hooks PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
  if(Python3_Interpreter_FOUND)
    add_test(NAME GamePads
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_pads.py
        --game $<TARGET_FILE:brakkel> --hooks $<TARGET_FILE:pad_hooks>
        --data ${PROJECT_SOURCE_DIR}/data)
    set_tests_properties(GamePads PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE
      LABELS e2e)
  endif()
endif()
