# --version answers "NAME VERSION" and --help a usage text, for every program, without a
# display and without reading or creating the settings store.
# Run as: cmake -DVERSION=... -DKORVACTL=... -DTRACKER=... [-DAPP=...] -DWORK=... -P InfoOptions.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/config")
set(ENV{XDG_CONFIG_HOME} "${WORK}/config")
set(ENV{HOME} "${WORK}")
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})

set(failures "")
function(expect program option pattern)
  get_filename_component(name "${program}" NAME_WE)
  string(REPLACE "@NAME@" "${name}" pattern "${pattern}")
  execute_process(COMMAND "${program}" ${option} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 60)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "${pattern}")
    string(APPEND failures "\n${name} ${option}: exit ${rc}, output [${out}], errors [${err}]")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

string(REPLACE "." "\\." version "${VERSION}")
foreach(program IN ITEMS "${KORVACTL}" "${TRACKER}" "${APP}")
  if(program)
    expect("${program}" --version "^@NAME@ ${version}\n$")
    expect("${program}" --help "[Uu]sage: ([^ ]*/)?@NAME@ ")
  endif()
endforeach()
if(APP)
  expect("${APP}" -v "^korvacfg2 ${version}\n$")
  expect("${APP}" -h "--version")
endif()

file(GLOB_RECURSE stored "${WORK}/config/*")
if(stored)
  string(APPEND failures "\nthe settings store was touched: ${stored}")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
