# The level editor's model: operations, undo and redo, resizing, saving,
# the autosave, the palette, and the level checks it shares with levelcheck.
add_executable(test_editor ${CMAKE_CURRENT_LIST_DIR}/test_editor.cpp)
target_link_libraries(test_editor PRIVATE brakkel_editor GTest::gtest_main)
target_compile_definitions(test_editor PRIVATE BRAKKEL_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
gtest_discover_tests(test_editor DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS editor)
