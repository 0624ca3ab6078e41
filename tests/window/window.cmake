# The game's window on desktops of several sizes under Xvfb: the magnified
# size it picks, sharp pixels, the full screen (with openbox as the window
# manager), and the pause by key and by the window losing focus, with the
# sound written to a file by SDL's "disk" audio driver. Skipped (status 77)
# where Xvfb, xdotool, xwd, xprop, openbox or xclock is missing; run alone,
# as it looks at what a player would see.
if(TARGET brakkel)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME GameWindow
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_window.py
        --game $<TARGET_FILE:brakkel> --data ${PROJECT_SOURCE_DIR}/data)
    set_tests_properties(GameWindow PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE
      LABELS e2e)
  endif()
endif()
