# Checks of the generated images. Graphics.generate draws one full set into
# the build tree; the other cases read it (and Repeatable draws a second).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(graphics_work ${CMAKE_CURRENT_BINARY_DIR}/graphics)

add_test(NAME Graphics.generate
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/gfx/make_graphics.py
          --out ${graphics_work}/run1 --docs ${graphics_work}/run1)
set_tests_properties(Graphics.generate PROPERTIES FIXTURES_SETUP graphics)

foreach(case TileTable TileSheet Slopes Screens Docs Repeatable)
  add_test(NAME Graphics.${case}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/graphics_check.py
            ${graphics_work} ${case})
  set_tests_properties(Graphics.${case} PROPERTIES FIXTURES_REQUIRED graphics)
endforeach()
