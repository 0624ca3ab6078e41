# Writes and installs the menu entry, at install time: `cmake --install
# --prefix` and CPack choose the prefix then, not at configure time.
# cmake/install.cmake sets, before this runs:
#
#   BRAKKEL_ENTRY_TEMPLATE   packaging/<id>.desktop.in
#   BRAKKEL_ENTRY_WORK       a build directory to write the entry in
#   BRAKKEL_ENTRY_BINDIR     the program's directory, relative to the prefix
#   BRAKKEL_ENTRY_DATADIR    the data directory, relative to the prefix
#   BRAKKEL_ENTRY_DIR        the menu entries' directory, relative to the prefix
#
# Exec names the program by its absolute path, so the menu starts it whether
# or not its directory is on PATH (/usr/games is not on every desktop's).
# Path is the data directory: the game looks at its working directory first,
# and a menu started elsewhere (a home folder holding a map folder) would
# otherwise be taken for the data.

function(brakkel_under_prefix dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# A string value of a desktop entry: a backslash is written twice.
function(brakkel_entry_string value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The program as the first word of Exec: quoted when it holds a character
# the entry's command line reserves, with ", `, $ and \ escaped inside the
# quotes; then written as a string value, and a % doubled so that it is no
# field code.
function(brakkel_entry_command program out)
  if(program MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
    set(program "\"${program}\"")
  endif()
  brakkel_entry_string("${program}" program)
  string(REPLACE "%" "%%" program "${program}")
  set(${out} "${program}" PARENT_SCOPE)
endfunction()

brakkel_under_prefix("${BRAKKEL_ENTRY_BINDIR}" bindir)
brakkel_under_prefix("${BRAKKEL_ENTRY_DATADIR}" datadir)
brakkel_under_prefix("${BRAKKEL_ENTRY_DIR}" entrydir)
brakkel_entry_command("${bindir}/brakkel" BRAKKEL_EXEC)
brakkel_entry_string("${datadir}" BRAKKEL_PATH)

get_filename_component(entry_name "${BRAKKEL_ENTRY_TEMPLATE}" NAME)
string(REGEX REPLACE "\\.in$" "" entry_name "${entry_name}")
string(MD5 tag "${bindir}\n${datadir}")
set(entry "${BRAKKEL_ENTRY_WORK}/${tag}/${entry_name}")
configure_file("${BRAKKEL_ENTRY_TEMPLATE}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${entrydir}" TYPE FILE FILES "${entry}")
