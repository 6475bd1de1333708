# Writes a program's manual page from its --help and --version (help2man), then
# compresses it. Run as: cmake -DHELP2MAN=... -DPROGRAM=... -DNAME=... -DINCLUDE=...
#                              -DOUTPUT=....1.gz -P Manual.cmake
# The page follows the program's options by construction: it is made from them.
cmake_minimum_required(VERSION 3.25)

get_filename_component(work "${OUTPUT}" DIRECTORY)
get_filename_component(page "${OUTPUT}" NAME_WLE)
# The virtual tracker names its default link below $XDG_RUNTIME_DIR with the user's
# number; the page shows that rule instead of the build machine's path. A short
# directory, so the help text does not wrap inside the path.
string(RANDOM LENGTH 8 ALPHABET abcdefghijklmnopqrstuvwxyz suffix)
set(rundir "/tmp/XDGRUNTIMEDIR${suffix}")
file(MAKE_DIRECTORY "${rundir}")
set(ENV{XDG_RUNTIME_DIR} "${rundir}")
# Manual pages are made without a display and away from the user's settings store:
# --help and --version need neither.
set(ENV{XDG_CONFIG_HOME} "${rundir}/config")
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})

execute_process(
  COMMAND "${HELP2MAN}" --no-info --section=1 "--name=${NAME}" "--include=${INCLUDE}"
          "--output=${work}/${page}" "${PROGRAM}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
file(REMOVE_RECURSE "${rundir}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}: ${err}")
endif()

file(READ "${work}/${page}" text)
# help2man marks a path in italics: \fI\,PATH\/\fR (or \fP).
string(REGEX REPLACE "(\\\\fI\\\\,)?/tmp/XDGRUNTIMEDIR[a-z]*/korva\\\\-tracker\\\\-[0-9]+(\\\\/\\\\f[RP])?"
                     "@DEFAULT_LINK@" text "${text}")
string(REPLACE "@DEFAULT_LINK@" "\\fI$XDG_RUNTIME_DIR\\fP/korva\\-tracker\\-\\fIUID\\fP" text "${text}")
# korvactl's commands: a heading "Commands:", then per command its synopsis lines and a
# paragraph ending in "Example: ...", which help2man makes two indented paragraphs. They become
# a tagged paragraph: the synopsis lines in bold as its tags.
string(REPLACE ".SS \"Commands:\"" ".SH COMMANDS" text "${text}")
string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" text "${text}")
string(REGEX REPLACE "\n\\.IP\n(([^.\n][^\n]*\n)+)\\.IP\n(([^.\n][^\n]*\n)*Example: [^\n]*)"
                     "\n.TP\n@SYNOPSIS@\\1@END@\n\\3" text "${text}")
set(previous "")
while(NOT text STREQUAL previous)
  set(previous "${text}")
  string(REGEX REPLACE "@SYNOPSIS@([^\n@]*)\n@END@\n" ".B \\1\n" text "${text}")
  string(REGEX REPLACE "@SYNOPSIS@([^\n@]*)\n" ".B \\1\n.TQ\n@SYNOPSIS@" text "${text}")
endwhile()
# A command's example on a line of its own.
string(REPLACE "\nExample: korvactl " "\n.br\nExample: korvactl " text "${text}")
file(WRITE "${work}/${page}" "${text}")

execute_process(COMMAND gzip -9nf "${work}/${page}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${work}/${page}")
endif()
