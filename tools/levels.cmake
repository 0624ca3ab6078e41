# Level tools: replaying input scripts through the real tick, checking level
# files, and (with the game's drawing code) rendering levels to pictures.
add_library(brakkel_levelkit STATIC ${CMAKE_CURRENT_LIST_DIR}/levelkit.cpp)
target_link_libraries(brakkel_levelkit PUBLIC brakkel_engine brakkel_demo brakkel_editor)
target_include_directories(brakkel_levelkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})

add_executable(replay ${CMAKE_CURRENT_LIST_DIR}/replay.cpp)
target_link_libraries(replay PRIVATE brakkel_levelkit)

add_executable(levelcheck ${CMAKE_CURRENT_LIST_DIR}/levelcheck.cpp)
target_link_libraries(levelcheck PRIVATE brakkel_levelkit)

# With the game's drawing code: preview, and the gallery of the shipped levels
# in docs/levels/ (`cmake --build BUILD --target level-gallery`).
if(TARGET brakkel_frontend AND NOT EMSCRIPTEN)
  find_package(ZLIB REQUIRED)
  add_executable(preview ${CMAKE_CURRENT_LIST_DIR}/preview.cpp)
  target_link_libraries(preview PRIVATE brakkel_frontend ZLIB::ZLIB)

  file(GLOB gallery_levels CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/map/level*.txt)
  list(SORT gallery_levels)
  set(gallery_commands)
  foreach(level ${gallery_levels})
    get_filename_component(name ${level} NAME_WE)
    list(APPEND gallery_commands
      COMMAND preview --gfx ${PROJECT_SOURCE_DIR}/data/gfx.png ${level}
              ${PROJECT_SOURCE_DIR}/docs/levels/${name}.png)
  endforeach()
  add_custom_target(level-gallery
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_SOURCE_DIR}/docs/levels
    ${gallery_commands}
    DEPENDS preview
    COMMENT "Drawing the shipped levels into docs/levels"
    VERBATIM)
  if(TARGET graphics)
    add_dependencies(level-gallery graphics)
  endif()
endif()
