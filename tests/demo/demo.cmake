# Recorded demos: the format, the headless playback and the level hashes
# (test_demo); the real game recording a session under Xvfb, and the session
# played again by replay and by the game (DemoEndToEnd).
add_executable(test_demo ${CMAKE_CURRENT_LIST_DIR}/test_demo.cpp)
target_link_libraries(test_demo PRIVATE brakkel_demo brakkel_test_support GTest::gtest_main)
gtest_discover_tests(test_demo DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS engine)
