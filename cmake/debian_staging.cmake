# Run by CPack once the files of the package are staged, before it packs
# them: the changes Debian wants that `cmake --install` does not make.
#  - The program stripped, with the .comment and .note sections removed as
#    well (as Debian's dh_strip does).
#  - The manual and the changelog compressed (gzip -9 -n: no time in the
#    header, so the same source makes the same package).
set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

foreach(tool STRIP GZIP)
  if(NOT CPACK_RETINADIAG_${tool})
    string(TOLOWER ${tool} name)
    message(FATAL_ERROR "debian_staging: ${name} was not found when the build was configured; "
                        "the package needs it (Debian packages binutils, gzip)")
  endif()
endforeach()

function(run_on_staged file)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "debian_staging: ${file} is not staged")
  endif()
  execute_process(COMMAND ${ARGN} ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "debian_staging: ${ARGN} ${file} failed (${status})")
  endif()
endfunction()

run_on_staged(${usr}/${CPACK_RETINADIAG_PROGRAM}
              ${CPACK_RETINADIAG_STRIP} --remove-section=.comment --remove-section=.note)
run_on_staged(${usr}/${CPACK_RETINADIAG_MAN_PAGE} ${CPACK_RETINADIAG_GZIP} -9 -n)
run_on_staged(${usr}/${CPACK_RETINADIAG_CHANGELOG} ${CPACK_RETINADIAG_GZIP} -9 -n)
