# The bounded reader and the atomic save.
add_executable(test_files ${CMAKE_CURRENT_LIST_DIR}/test_files.cpp)
target_link_libraries(test_files PRIVATE brakkel_files GTest::gtest_main)
target_include_directories(test_files PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support)
gtest_discover_tests(test_files DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS files)
