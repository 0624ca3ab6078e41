# The menus' model.
add_executable(test_menu ${CMAKE_CURRENT_LIST_DIR}/test_menu.cpp)
target_link_libraries(test_menu PRIVATE brakkel_menu GTest::gtest_main)
gtest_discover_tests(test_menu DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS menu)
