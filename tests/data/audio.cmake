# Checks of the sound effects, the music and the audio generators. They
# read the data that `make data` puts in data/.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(XMP_PROGRAM xmp)
if(NOT XMP_PROGRAM)
  message(WARNING "xmp is missing (make deps installs it); the music tests will fail")
  set(XMP_PROGRAM xmp)
endif()

set(audio_tests ${CMAKE_CURRENT_LIST_DIR})
set(audio_data ${PROJECT_SOURCE_DIR}/data)
set(audio_tools ${PROJECT_SOURCE_DIR}/tools/audio)

add_test(NAME AudioSoundFiles
  COMMAND Python3::Interpreter ${audio_tests}/audio_check_sounds.py ${audio_data})
add_test(NAME AudioGeneratorsReproducible
  COMMAND Python3::Interpreter ${audio_tests}/audio_reproducible.py ${audio_tools})
add_test(NAME MusicModulesPlay
  COMMAND Python3::Interpreter ${audio_tests}/music_check_modules.py ${audio_data} ${XMP_PROGRAM})
add_test(NAME MusicModuleWriter
  COMMAND Python3::Interpreter ${audio_tests}/music_itmodule.py ${audio_tools} ${XMP_PROGRAM})
set_tests_properties(AudioSoundFiles AudioGeneratorsReproducible MusicModulesPlay MusicModuleWriter
  PROPERTIES LABELS "data;audio" TIMEOUT 300)

if(BRAKKEL_GAME)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(AUDIO_SDL_MIXER REQUIRED IMPORTED_TARGET SDL_mixer sdl)
  add_executable(audio_mixer_load ${audio_tests}/audio_mixer_load.cpp)
  target_link_libraries(audio_mixer_load PRIVATE PkgConfig::AUDIO_SDL_MIXER)
  add_test(NAME AudioMixerLoads COMMAND audio_mixer_load ${audio_data})
  set_tests_properties(AudioMixerLoads PROPERTIES
    ENVIRONMENT "SDL_AUDIODRIVER=dummy" LABELS "data;audio" TIMEOUT 120)

  pkg_check_modules(AUDIO_SDL_TTF REQUIRED IMPORTED_TARGET SDL_ttf sdl)
  add_executable(audio_fonts ${audio_tests}/audio_fonts.cpp)
  target_link_libraries(audio_fonts PRIVATE PkgConfig::AUDIO_SDL_TTF)
  add_test(NAME AudioFontsFit COMMAND audio_fonts ${audio_data})
  set_tests_properties(AudioFontsFit PROPERTIES LABELS "data;fonts" TIMEOUT 60)
endif()
