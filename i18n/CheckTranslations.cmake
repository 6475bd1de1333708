# Fails when the .ts files do not hold the code's texts as they are now, or when a
# translation is unfinished. Runs lupdate, as the target update_translations does, on
# copies of the .ts files (the tracked files stay as they are), compares, and lets
# lrelease count the unfinished translations.
#
#   cmake -DLUPDATE=... -DLRELEASE=... -DPROJECT=<build>/src/.lupdate/korva_app_project.cmake
#         -DTS_FILES=a.ts;b.ts -DOPTIONS=<lupdate options> -DWORK=<scratch dir> -P CheckTranslations.cmake

include(${PROJECT}) # lupdate_sources, lupdate_include_paths: what update_translations reads
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(list "")
foreach(dir IN LISTS lupdate_include_paths)
  string(APPEND list "-I${dir}\n")
endforeach()
foreach(source IN LISTS lupdate_sources)
  if(EXISTS ${source})
    string(APPEND list "${source}\n")
  endif()
endforeach()
file(WRITE ${WORK}/sources.lst "${list}")

set(copies "")
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name ${ts} NAME)
  file(COPY_FILE ${ts} ${WORK}/${name})
  list(APPEND copies ${WORK}/${name})
endforeach()
execute_process(COMMAND ${LUPDATE} @${WORK}/sources.lst -ts ${copies} ${OPTIONS} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lupdate failed:\n${out}")
endif()

set(faults "")
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name ${ts} NAME)
  file(READ ${ts} tracked)
  file(READ ${WORK}/${name} current)
  if(NOT tracked STREQUAL current)
    execute_process(COMMAND diff -u ${ts} ${WORK}/${name} OUTPUT_VARIABLE diff ERROR_QUIET)
    string(APPEND faults "${name} is not up to date with the code: build the target update_translations, "
                         "translate what it marks unfinished, and commit it\n${diff}\n")
  endif()
  execute_process(COMMAND ${LRELEASE} ${WORK}/${name} -qm ${WORK}/${name}.qm OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT said MATCHES "[(][0-9]+ finished and 0 unfinished[)]" OR said MATCHES "untranslated")
    string(APPEND faults "${name}: unfinished translations\n${said}\n")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
message(STATUS "translations up to date and complete: ${TS_FILES}")
