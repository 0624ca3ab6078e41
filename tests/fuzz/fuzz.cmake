# The fuzz targets' committed corpora and regression inputs, replayed as the
# fuzzers run them.
add_executable(test_fuzz_sessions ${CMAKE_CURRENT_LIST_DIR}/test_fuzz_sessions.cpp)
target_link_libraries(test_fuzz_sessions PRIVATE brakkel_levelkit brakkel_editor brakkel_save brakkel_links brakkel_packs brakkel_test_support GTest::gtest_main)
target_compile_definitions(test_fuzz_sessions PRIVATE BRAKKEL_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
gtest_discover_tests(test_fuzz_sessions DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS engine)
