# Share links: the model, and the links that brakkel --share-link prints,
# read back by Python's own zlib and base64.
find_package(ZLIB REQUIRED)
add_executable(test_links ${CMAKE_CURRENT_LIST_DIR}/test_links.cpp)
target_link_libraries(test_links PRIVATE brakkel_links ZLIB::ZLIB GTest::gtest_main)
gtest_discover_tests(test_links DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS links)

if(TARGET brakkel)
  find_program(LINKS_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH DOC "Debian's Python 3")
  if(LINKS_PYTHON3)
    add_test(NAME ShareLinkCommand
      COMMAND ${LINKS_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/share_link.py --game $<TARGET_FILE:brakkel>)
    set_tests_properties(ShareLinkCommand PROPERTIES LABELS links TIMEOUT 120)
  endif()
endif()
