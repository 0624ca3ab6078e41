# The real game program against missing data files (one test per file, label
# matrix) and a leak check of a played session (label leak), both under
# Xvfb with real key presses. Skipped (status 77) where Xvfb, xdotool, xwd
# or valgrind is missing.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET brakkel AND Python3_Interpreter_FOUND)
  set(hardening_dir ${CMAKE_CURRENT_LIST_DIR})
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${hardening_dir}/missing_assets.py --list
    OUTPUT_VARIABLE missing_cases OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "\n" ";" missing_cases "${missing_cases}")
  foreach(case IN LISTS missing_cases)
    add_test(NAME "MissingAsset.${case}"
      COMMAND ${Python3_EXECUTABLE} ${hardening_dir}/missing_assets.py
        --game $<TARGET_FILE:brakkel> --data ${PROJECT_SOURCE_DIR}/data --case ${case})
    set_tests_properties("MissingAsset.${case}" PROPERTIES
      LABELS matrix SKIP_RETURN_CODE 77 TIMEOUT 120)
  endforeach()

  # Every option and tool that names a file, given a directory, a named pipe,
  # a device, an unreadable, a missing and a too large file.
  add_test(NAME BadPaths
    COMMAND ${Python3_EXECUTABLE} ${hardening_dir}/bad_paths.py
      --game $<TARGET_FILE:brakkel> --replay $<TARGET_FILE:replay>
      --levelcheck $<TARGET_FILE:levelcheck> --preview $<TARGET_FILE:preview>
      --data ${PROJECT_SOURCE_DIR}/data)
  set_tests_properties(BadPaths PROPERTIES LABELS files TIMEOUT 300)

  # valgrind cannot run a program built with AddressSanitizer.
  if(NOT BRAKKEL_SANITIZE)
    add_test(NAME LeakCheck.session
      COMMAND ${Python3_EXECUTABLE} ${hardening_dir}/leak_check.py
        --game $<TARGET_FILE:brakkel> --data ${PROJECT_SOURCE_DIR}/data)
    set_tests_properties(LeakCheck.session PROPERTIES
      LABELS leak SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE)
  endif()
endif()
