# The installed game: `cmake --install` into scratch directories under three
# prefixes (/usr, /opt/brakkel, a home's .local with a space in its path)
# and the Debian package from cpack. Each tree is checked for the program in
# games/, the whole data directory, the menu entry, icons, metainfo, manual
# page and documents; the installed program, started from an empty
# directory and from the menu entry with a bare PATH, must find the real
# data, as must the build folder's own program started from the checkout's
# top and from an empty directory; the uninstall script of `make uninstall` must leave no file behind;
# lintian must find nothing in the package. Needs `make data`.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND AND TARGET brakkel)
  add_test(NAME InstallTree
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_install.py
      --build ${CMAKE_BINARY_DIR} --source ${PROJECT_SOURCE_DIR})
  set_tests_properties(InstallTree PROPERTIES LABELS install TIMEOUT 900)
endif()
