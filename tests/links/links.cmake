# Share links: the model.
find_package(ZLIB REQUIRED)
add_executable(test_links ${CMAKE_CURRENT_LIST_DIR}/test_links.cpp)
target_link_libraries(test_links PRIVATE brakkel_links ZLIB::ZLIB GTest::gtest_main)
gtest_discover_tests(test_links DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS links)
