# Two of the game's fonts, made into data/ by `make data` with fontTools
# (Debian's python3-fonttools, so Debian's own Python 3 runs the scripts):
#
#   BoomBox.ttf            the status line font: our own pixel font, drawn
#                          by font/make_pixel_font.py from the bitmaps in
#                          font/pixel_glyphs.py
#   Anaconda Regular.ttf   the headline font: League Spartan ExtraBold from
#                          fonts-league-spartan, its PostScript outlines
#                          converted to TrueType ones by
#                          font/convert_to_truetype.py
#
# Arial.ttf is copied from its Debian package by audio.cmake.

find_program(FONT_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH
  DOC "Debian's Python 3, which has the fontTools of python3-fonttools")
if(NOT FONT_PYTHON3)
  message(WARNING "Debian's python3 is missing: install python3 and python3-fonttools (make deps)")
  set(FONT_PYTHON3 python3)
else()
  execute_process(COMMAND ${FONT_PYTHON3} -c "import fontTools"
    RESULT_VARIABLE font_tools_missing OUTPUT_QUIET ERROR_QUIET)
  if(font_tools_missing)
    message(WARNING "fontTools is missing: install python3-fonttools (make deps); the fonts cannot be made")
  endif()
endif()

set(FONT_TOOLS ${CMAKE_CURRENT_LIST_DIR}/font)
set(FONT_DATA ${PROJECT_SOURCE_DIR}/data)
set(FONT_HEADLINE_SOURCE /usr/share/fonts/opentype/league-spartan/LeagueSpartan-ExtraBold.otf)
if(NOT EXISTS "${FONT_HEADLINE_SOURCE}")
  message(WARNING "Font ${FONT_HEADLINE_SOURCE} is missing: install the Debian package fonts-league-spartan (make deps)")
endif()

add_custom_command(
  OUTPUT ${FONT_DATA}/BoomBox.ttf
  COMMAND ${FONT_PYTHON3} ${FONT_TOOLS}/make_pixel_font.py ${FONT_DATA}/BoomBox.ttf
  DEPENDS ${FONT_TOOLS}/make_pixel_font.py ${FONT_TOOLS}/pixel_glyphs.py
  WORKING_DIRECTORY ${FONT_TOOLS}
  COMMENT "Drawing the status line font BoomBox.ttf"
  VERBATIM)

add_custom_command(
  OUTPUT "${FONT_DATA}/Anaconda Regular.ttf"
  COMMAND ${FONT_PYTHON3} ${FONT_TOOLS}/convert_to_truetype.py
          ${FONT_HEADLINE_SOURCE} "${FONT_DATA}/Anaconda Regular.ttf"
  DEPENDS ${FONT_TOOLS}/convert_to_truetype.py ${FONT_HEADLINE_SOURCE}
  WORKING_DIRECTORY ${FONT_TOOLS}
  COMMENT "Converting League Spartan ExtraBold to TrueType outlines: Anaconda Regular.ttf"
  VERBATIM)

add_custom_target(made_fonts DEPENDS ${FONT_DATA}/BoomBox.ttf "${FONT_DATA}/Anaconda Regular.ttf")
add_dependencies(data made_fonts)
