# The game played under Xvfb with real key events: screens, frames, output
# and exit statuses. Skipped (status 77) where Xvfb, xdotool or xwd is
# missing; run alone, as it measures what a player would see.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME GameEndToEnd
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_game.py
      --game $<TARGET_FILE:brakkel> --data ${PROJECT_SOURCE_DIR}/data)
  set_tests_properties(GameEndToEnd PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 RUN_SERIAL TRUE
    LABELS e2e)

  # The player's flow: the title's menu, progress and records, bindings,
  # volumes, the pause menu; each run with fresh settings and progress.
  add_test(NAME PlayerFlowEndToEnd
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_player.py
      --game $<TARGET_FILE:brakkel> --data ${PROJECT_SOURCE_DIR}/data)
  set_tests_properties(PlayerFlowEndToEnd PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE
    LABELS e2e)

  # Level packs: Levels lists each pack of the player's packs folder or
  # says what is wrong with it, a pack (a folder or a zip) plays level after
  # level back to the title, and brakkel FILE plays a level file or a pack.
  add_test(NAME PacksEndToEnd
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_packs.py
      --game $<TARGET_FILE:brakkel> --data ${PROJECT_SOURCE_DIR}/data)
  set_tests_properties(PacksEndToEnd PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 400 RUN_SERIAL TRUE
    LABELS e2e)
endif()
