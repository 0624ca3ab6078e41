# Checks of the fonts that tools/font makes: BoomBox.ttf on its pixel grid,
# "Anaconda Regular.ttf" as TrueType, both reproducible (Debian's python3,
# which has fontTools); and the status line read by OCR off the first frame
# of every shipped level.
set(fonts_tests ${CMAKE_CURRENT_LIST_DIR})
set(fonts_data ${PROJECT_SOURCE_DIR}/data)
set(fonts_tools ${PROJECT_SOURCE_DIR}/tools/font)
set(fonts_headline_source /usr/share/fonts/opentype/league-spartan/LeagueSpartan-ExtraBold.otf)
find_program(FONTS_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH
  DOC "Debian's Python 3, which has the fontTools of python3-fonttools")
if(NOT FONTS_PYTHON3)
  set(FONTS_PYTHON3 python3)
endif()

add_test(NAME Fonts.pixelGrid
  COMMAND ${FONTS_PYTHON3} ${fonts_tests}/font_check.py pixel-grid ${fonts_data})
add_test(NAME Fonts.truetypeHeadline
  COMMAND ${FONTS_PYTHON3} ${fonts_tests}/font_check.py truetype ${fonts_data}
          ${fonts_headline_source})
add_test(NAME Fonts.reproducible
  COMMAND ${FONTS_PYTHON3} ${fonts_tests}/font_check.py reproducible ${fonts_data}
          ${fonts_tools} ${fonts_headline_source})
set_tests_properties(Fonts.pixelGrid Fonts.truetypeHeadline Fonts.reproducible
  PROPERTIES LABELS "data;fonts" TIMEOUT 300)

# The first frame of each level, drawn by the game's code; tesseract must
# read 95 % of the status line's characters right (see status_ocr.py).
# Skipped where tesseract is not installed.
if(BRAKKEL_GAME)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_executable(status_frame ${fonts_tests}/status_frame.cpp)
  target_link_libraries(status_frame PRIVATE brakkel_frontend)

  file(GLOB ocr_levels CONFIGURE_DEPENDS ${fonts_data}/map/level*.txt)
  list(SORT ocr_levels)
  foreach(level ${ocr_levels})
    get_filename_component(name ${level} NAME_WE)
    string(REGEX REPLACE "^level0*" "" number ${name})
    add_test(NAME StatusLineOCR.${name}
      COMMAND ${Python3_EXECUTABLE} ${fonts_tests}/status_ocr.py
              $<TARGET_FILE:status_frame> ${fonts_data} ${number}
              ${CMAKE_CURRENT_BINARY_DIR}/status-ocr)
    set_tests_properties(StatusLineOCR.${name} PROPERTIES
      SKIP_RETURN_CODE 77 LABELS "data;fonts" TIMEOUT 120)
  endforeach()
endif()
