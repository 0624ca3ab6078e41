# The installed game: `cmake --install` into scratch directories under two
# prefixes and the Debian package from cpack, each tree checked for the
# program, the whole data directory, the menu entry, icons and metainfo, and
# passed through desktop-file-validate and appstreamcli. Needs `make data`.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND AND TARGET brakkel)
  add_test(NAME InstallTree
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_install.py
      --build ${CMAKE_BINARY_DIR} --source ${PROJECT_SOURCE_DIR})
  set_tests_properties(InstallTree PROPERTIES LABELS install TIMEOUT 300)
endif()
