# Sound effects, music and fonts of the game, made into data/ by `make data`.
#
# The sounds and the music come from our generators in audio/ (Python 3,
# standard library only); Arial.ttf is copied from a Debian font package
# (see tools/debian-packages.txt and data/CREDITS). The other two fonts are
# made by font.cmake.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(AUDIO_TOOLS ${CMAKE_CURRENT_SOURCE_DIR}/audio)
set(AUDIO_DATA ${PROJECT_SOURCE_DIR}/data)

# Sound effects, in the order of the game's sound ids.
set(AUDIO_SOUNDS coin jump trampoline shoot spin start powerup checkpoint
    end die bomb empty teleport locked key door)
set(sound_files)
foreach(name ${AUDIO_SOUNDS})
  list(APPEND sound_files ${AUDIO_DATA}/sounds/${name}.wav)
endforeach()
add_custom_command(
  OUTPUT ${sound_files}
  COMMAND Python3::Interpreter ${AUDIO_TOOLS}/sounds.py ${AUDIO_DATA}/sounds
  DEPENDS ${AUDIO_TOOLS}/sounds.py ${AUDIO_TOOLS}/synth.py
  WORKING_DIRECTORY ${AUDIO_TOOLS}
  COMMENT "Synthesizing the sound effects"
  VERBATIM)

# Tunes: the fallback module and the level tracks.
set(music_common ${AUDIO_TOOLS}/music.py ${AUDIO_TOOLS}/score.py
    ${AUDIO_TOOLS}/itmodule.py ${AUDIO_TOOLS}/instruments.py ${AUDIO_TOOLS}/synth.py)
set(music_files)
foreach(pair rush:rush.it meadow:music/brakkel-1.it cave:music/brakkel-2.it
        ice:music/brakkel-3.it fortress:music/brakkel-4.it)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 tune)
  list(GET pair 1 file)
  add_custom_command(
    OUTPUT ${AUDIO_DATA}/${file}
    COMMAND Python3::Interpreter ${AUDIO_TOOLS}/music.py ${tune} ${AUDIO_DATA}/${file}
    DEPENDS ${music_common} ${AUDIO_TOOLS}/song_${tune}.py
    WORKING_DIRECTORY ${AUDIO_TOOLS}
    COMMENT "Writing the tune ${file}"
    VERBATIM)
  list(APPEND music_files ${AUDIO_DATA}/${file})
endforeach()

add_custom_target(sound_data DEPENDS ${sound_files} ${music_files})
add_dependencies(data sound_data)

# Fonts: game name, Debian package, file in that package.
set(AUDIO_FONTS
  "Arial.ttf|fonts-liberation2|/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf")
set(font_files)
foreach(entry IN LISTS AUDIO_FONTS)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 package)
  list(GET entry 2 source)
  if(NOT EXISTS "${source}")
    message(WARNING "Font ${source} is missing: install the Debian package ${package} (make deps)")
  endif()
  add_custom_command(
    OUTPUT "${AUDIO_DATA}/${name}"
    COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${AUDIO_DATA}/${name}"
    DEPENDS "${source}"
    COMMENT "Copying the font ${name} from ${package}"
    VERBATIM)
  list(APPEND font_files "${AUDIO_DATA}/${name}")
endforeach()

add_custom_target(font_data DEPENDS ${font_files})
add_dependencies(data font_data)
