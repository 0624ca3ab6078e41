# Recorded demos: the format, the headless playback and the level hashes
# (test_demo); the real game recording a session under Xvfb, and the session
# played again by replay and by the game (DemoEndToEnd).
add_executable(test_demo ${CMAKE_CURRENT_LIST_DIR}/test_demo.cpp)
target_link_libraries(test_demo PRIVATE brakkel_demo brakkel_test_support GTest::gtest_main)
gtest_discover_tests(test_demo DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS engine)

# Skipped (status 77) where Xvfb, xdotool or xwd is missing; run alone, as
# it plays in real time.
if(TARGET brakkel)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME DemoEndToEnd
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_demo.py
        --game $<TARGET_FILE:brakkel> --replay $<TARGET_FILE:replay>
        --data ${PROJECT_SOURCE_DIR}/data)
    set_tests_properties(DemoEndToEnd PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE
      LABELS e2e)
  endif()
endif()
