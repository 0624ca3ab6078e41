# Installing Brakkel like a desktop game, and packing it as a Debian package.
#
#   cmake --install build --prefix /usr/local     (or: make install PREFIX=...)
#   make uninstall PREFIX=...                     removes what make install put there
#   cd build && cpack -G DEB
#
# The data is made by `make data` (the `data` target); install after it.
# Under the prefix, in Debian's places for games (BRAKKEL_INSTALL_BINDIR and
# BRAKKEL_INSTALL_DATADIR in the top CMakeLists.txt):
#
#   games/brakkel                        the program
#   share/games/brakkel/                 the whole of data/
#   share/applications/<id>.desktop      menu entry, written at install time
#   share/metainfo/<id>.metainfo.xml     software centre entry
#   share/icons/hicolor/NxN/apps/brakkel.png
#   share/man/man6/brakkel.6.gz          manual page
#   share/doc/brakkel/                   README.md, copyright, changelog.gz
#
# The program finds its data beside itself (../share/games/brakkel), so any
# prefix works, and the menu entry names the program by its absolute path.

include(GNUInstallDirs)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(BRAKKEL_APP_ID io.github.brakkel.Brakkel)
set(BRAKKEL_DATA_SOURCE ${PROJECT_SOURCE_DIR}/data)
set(BRAKKEL_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)

# The icon: the hero from the tile sheet, at every size the hicolor theme
# lists. Made with the rest of the data.
set(BRAKKEL_ICON_SIZES 16 32 48 64 128 256)
set(BRAKKEL_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(icon_files)
foreach(size ${BRAKKEL_ICON_SIZES})
  list(APPEND icon_files ${BRAKKEL_ICON_DIR}/hicolor/${size}x${size}/apps/brakkel.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/icon/make_icons.py
          ${BRAKKEL_DATA_SOURCE}/gfx.png ${BRAKKEL_ICON_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/icon/make_icons.py ${PROJECT_SOURCE_DIR}/tools/gfx/png.py
          ${BRAKKEL_DATA_SOURCE}/gfx.png
  COMMENT "Drawing the desktop icons from the hero"
  VERBATIM)
add_custom_target(icons DEPENDS ${icon_files})
if(TARGET graphics)
  add_dependencies(icons graphics)
endif()
if(TARGET data)
  add_dependencies(data icons)
endif()

configure_file(${BRAKKEL_PACKAGING}/${BRAKKEL_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${BRAKKEL_APP_ID}.metainfo.xml @ONLY)

# Before anything is copied: the generated data and the icons must be there.
set(install_needs gfx.png bg.png title.png 1.png BoomBox.ttf "Anaconda Regular.ttf"
    Arial.ttf rush.it sounds/coin.wav music/brakkel-1.it)
set(install_needs_quoted)
foreach(file IN LISTS install_needs)
  string(APPEND install_needs_quoted " \"${file}\"")
endforeach()
install(CODE "
  foreach(file ${install_needs_quoted})
    if(NOT EXISTS \"${BRAKKEL_DATA_SOURCE}/\${file}\")
      message(FATAL_ERROR \"data/\${file} is missing: run `make data` (or build the data target) before installing\")
    endif()
  endforeach()
  foreach(icon ${icon_files})
    if(NOT EXISTS \"\${icon}\")
      message(FATAL_ERROR \"\${icon} is missing: run `make data` (or build the data target) before installing\")
    endif()
  endforeach()")

# The game program with the hardening of Debian's own packages
# (dpkg-buildflags): a stack protector, checked string and memory functions,
# and relocations read-only once loaded. Not with the sanitizers, which
# check the same things their own way.
option(BRAKKEL_HARDEN "Build the game program with Debian's hardening flags" ON)
if(BRAKKEL_HARDEN AND NOT BRAKKEL_SANITIZE AND NOT BRAKKEL_FUZZ)
  foreach(target brakkel_engine brakkel_demo brakkel_frontend brakkel)
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE -fstack-protector-strong)
      # Fortified functions need the optimiser; a _FORTIFY_SOURCE of the
      # builder's own (CXXFLAGS from dpkg-buildflags) is kept.
      if(NOT "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_INIT}" MATCHES "_FORTIFY_SOURCE")
        target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
      endif()
    endif()
  endforeach()
  if(TARGET brakkel)
    target_link_options(brakkel PRIVATE LINKER:-z,relro LINKER:-z,now)
  endif()
endif()

if(TARGET brakkel)
  install(TARGETS brakkel RUNTIME DESTINATION ${BRAKKEL_INSTALL_BINDIR})
  # A stripped install (CPack, cmake --install --strip) also drops the
  # compiler's notes, as Debian's own packages do.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BRAKKEL_INSTALL_BINDIR}/brakkel\")
    endif()")
endif()

# data/ is the game's working directory as `make run` uses it: all of it.
install(DIRECTORY ${BRAKKEL_DATA_SOURCE}/
        DESTINATION ${BRAKKEL_INSTALL_DATADIR}
        PATTERN ".*" EXCLUDE)

install(DIRECTORY ${BRAKKEL_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${BRAKKEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog, compressed as Debian's packages have
# them: gzip -9n keeps no name and no time, so the same text gives the same
# bytes.
find_program(BRAKKEL_GZIP gzip REQUIRED)
set(BRAKKEL_DOC_BUILD ${CMAKE_BINARY_DIR}/packaging/doc)
set(compressed_docs)
foreach(doc brakkel.6 changelog)
  add_custom_command(OUTPUT ${BRAKKEL_DOC_BUILD}/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${BRAKKEL_PACKAGING}/${doc} ${BRAKKEL_DOC_BUILD}/${doc}
    COMMAND ${BRAKKEL_GZIP} -9nf ${BRAKKEL_DOC_BUILD}/${doc}
    DEPENDS ${BRAKKEL_PACKAGING}/${doc}
    COMMENT "Compressing ${doc}"
    VERBATIM)
  list(APPEND compressed_docs ${BRAKKEL_DOC_BUILD}/${doc}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})

set(BRAKKEL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/brakkel)
install(FILES ${BRAKKEL_DOC_BUILD}/brakkel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${BRAKKEL_PACKAGING}/copyright
              ${BRAKKEL_DOC_BUILD}/changelog.gz
        DESTINATION ${BRAKKEL_INSTALL_DOCDIR})

# The menu entry names the program and the data directory by their absolute
# paths, so packaging/menu-entry.cmake writes it when installing.
install(CODE "
  set(BRAKKEL_ENTRY_TEMPLATE \"${BRAKKEL_PACKAGING}/${BRAKKEL_APP_ID}.desktop.in\")
  set(BRAKKEL_ENTRY_WORK \"${CMAKE_BINARY_DIR}/packaging\")
  set(BRAKKEL_ENTRY_BINDIR \"${BRAKKEL_INSTALL_BINDIR}\")
  set(BRAKKEL_ENTRY_DATADIR \"${BRAKKEL_INSTALL_DATADIR}\")
  set(BRAKKEL_ENTRY_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(SCRIPT ${BRAKKEL_PACKAGING}/menu-entry.cmake)

# The Debian package: cpack -G DEB in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brakkel)
set(BRAKKEL_MAINTAINER "Brakkel developers <brakkel@users.noreply.github.com>")
set(CPACK_PACKAGE_VENDOR "Brakkel developers")
set(CPACK_PACKAGE_CONTACT "${BRAKKEL_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling platform game with bombs, shots and teleporters")
set(CPACK_PACKAGE_DESCRIPTION
"Brakkel is a small side-scrolling platform game. The hero runs over slopes,
ice and thin platforms, bounces on trampolines, collects coins, rings, keys
and power-ups, opens doors, throws bombs, fires shots, rides teleporters and
fights walking, hopping, bouncing and shooting enemies through ten tile
levels. Levels are plain text files. Keyboard and gamepad.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRAKKEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (dpkg-dev) reads the libraries from the binary, versions
# included; without it, the SDL 1.2 libraries by their Debian names.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libsdl1.2debian, libsdl-mixer1.2, libsdl-image1.2, libsdl-ttf2.0-0, libstdc++6, libc6")
endif()
include(CPack)
