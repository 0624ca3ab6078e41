# The saved settings, progress and records.
add_executable(test_save ${CMAKE_CURRENT_LIST_DIR}/test_save.cpp)
target_link_libraries(test_save PRIVATE brakkel_save GTest::gtest_main)
target_include_directories(test_save PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support)
gtest_discover_tests(test_save DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS save)
