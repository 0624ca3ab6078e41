# Level packs: folders and zips found, checked and unpacked.
add_executable(test_packs ${CMAKE_CURRENT_LIST_DIR}/test_packs.cpp)
target_link_libraries(test_packs PRIVATE brakkel_packs PkgConfig::LIBZIP GTest::gtest_main)
target_include_directories(test_packs PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../support ${PROJECT_SOURCE_DIR}/src)
gtest_discover_tests(test_packs DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS packs)
