# The level editor's model: operations, undo and redo, resizing, saving,
# the autosave, the palette, and the level checks it shares with levelcheck.
add_executable(test_editor ${CMAKE_CURRENT_LIST_DIR}/test_editor.cpp)
target_link_libraries(test_editor PRIVATE brakkel_editor GTest::gtest_main)
target_compile_definitions(test_editor PRIVATE BRAKKEL_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
gtest_discover_tests(test_editor DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PROPERTIES LABELS editor)

# The editor in the real program under Xvfb, driven by xdotool's mouse and
# keys: a dozen sessions of a few seconds each, which a busy machine makes
# slower. Skipped (status 77) where Xvfb, xdotool or xwd is missing.
if(TARGET brakkel)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME EditorWindow
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/run_editor.py
        --game $<TARGET_FILE:brakkel> --data ${PROJECT_SOURCE_DIR}/data
        --levelcheck $<TARGET_FILE:levelcheck> --replay $<TARGET_FILE:replay>)
    set_tests_properties(EditorWindow PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600 RUN_SERIAL TRUE
      LABELS e2e)
  endif()
endif()
