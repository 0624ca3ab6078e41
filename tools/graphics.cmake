# The game's images: the tile sheet, the parallax background, the title and
# the splash screen, drawn by our own generator (Python 3, standard library
# only). The level author's contact sheet and tile list in docs/ come from
# the same generator through the `contact-sheet` target.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

file(GLOB graphics_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/gfx/*.py)
set(graphics_outputs
  ${PROJECT_SOURCE_DIR}/data/gfx.png
  ${PROJECT_SOURCE_DIR}/data/bg.png
  ${PROJECT_SOURCE_DIR}/data/title.png
  ${PROJECT_SOURCE_DIR}/data/1.png)

add_custom_command(OUTPUT ${graphics_outputs}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/gfx/make_graphics.py
          --out ${PROJECT_SOURCE_DIR}/data
  DEPENDS ${graphics_scripts}
  COMMENT "Drawing the tile sheet, background, title and splash"
  VERBATIM)
add_custom_target(graphics DEPENDS ${graphics_outputs})
add_dependencies(data graphics)

add_custom_target(contact-sheet
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/gfx/make_graphics.py
          --docs ${PROJECT_SOURCE_DIR}/docs
  DEPENDS ${graphics_scripts}
  COMMENT "Drawing docs/contact-sheet.png and docs/tiles.md"
  VERBATIM)
