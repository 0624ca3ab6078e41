# The shipped levels: each one must still be finished by its replay, its
# complete replay must take every coin and all three rings before the exit,
# and the level check must find nothing in any of them. The tools themselves
# are tested by test_levelkit.
set(shipped_levels_dir ${PROJECT_SOURCE_DIR}/data/map)
file(GLOB shipped_levels CONFIGURE_DEPENDS ${shipped_levels_dir}/level*.txt)
list(SORT shipped_levels)

foreach(level ${shipped_levels})
  get_filename_component(name ${level} NAME_WE)
  string(REGEX REPLACE "^level0*" "" number ${name})
  # Run from the data directory, so that the exit loads the next shipped level.
  add_test(NAME LevelReplay.${name}
    COMMAND replay --expect-exit --level ${number} ${level}
            ${CMAKE_CURRENT_LIST_DIR}/${name}.replay
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/data)
  # Every shipped level has one: a level without it fails here.
  add_test(NAME LevelReplay.complete.${name}
    COMMAND replay --expect-complete --level ${number} ${level}
            ${CMAKE_CURRENT_LIST_DIR}/${name}.complete.replay
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/data)
endforeach()

# --coverage: together the levels use every level character; --tips: every
# tip's icon fits the screens' panel; --touch-tips: the touch wording has a
# line for each tip, with its icon.
add_test(NAME LevelCheck.shipped
  COMMAND levelcheck --coverage --tips ${PROJECT_SOURCE_DIR}/data/tips.txt
          --touch-tips ${PROJECT_SOURCE_DIR}/data/tips-touch.txt ${shipped_levels})

add_executable(test_levelkit ${CMAKE_CURRENT_LIST_DIR}/test_levelkit.cpp)
target_link_libraries(test_levelkit PRIVATE brakkel_levelkit GTest::gtest_main)
gtest_discover_tests(test_levelkit DISCOVERY_TIMEOUT 60
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

# preview (built with the game): the PNG it writes holds the whole map.
if(TARGET preview)
  find_package(Python3 COMPONENTS Interpreter)
  if(Python3_Interpreter_FOUND)
    add_test(NAME LevelPreview.drawsTheWholeMap
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/check_preview.py
              $<TARGET_FILE:preview> ${CMAKE_CURRENT_LIST_DIR}/fixtures/preview.txt)
  endif()
endif()
