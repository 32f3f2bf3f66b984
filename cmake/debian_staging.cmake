# Run by CPack once the files of the package are staged, before it packs
# them: the changes Debian wants that `cmake --install` does not make.
#  - The program stripped, with the .comment and .note sections removed as
#    well (as Debian's dh_strip does).
#  - The manual and the changelog compressed (gzip -9 -n: no time in the
#    header, so the same source makes the same package).
set(usr ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

# The tools the package needs, found now so that a missing one stops the
# package with its name: without dpkg-shlibdeps (or file, which CPack uses to
# find the programs) CPack would make a package with no dependencies at all.
if(NOT CPACK_RETINADIAG_STRIP)
  message(FATAL_ERROR "debian_staging: no strip was found when the build was configured "
                      "(Debian package binutils)")
endif()
function(need_tool name debian_package)
  find_program(found_${name} ${name})
  if(NOT found_${name})
    message(FATAL_ERROR "debian_staging: ${name} not found (Debian package ${debian_package}); "
                        "the package needs it")
  endif()
  set(found_${name} ${found_${name}} PARENT_SCOPE)
endfunction()
need_tool(gzip gzip)
need_tool(file file)
need_tool(dpkg-shlibdeps dpkg-dev)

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
run_on_staged(${usr}/${CPACK_RETINADIAG_MAN_PAGE} ${found_gzip} -9 -n)
run_on_staged(${usr}/${CPACK_RETINADIAG_CHANGELOG} ${found_gzip} -9 -n)
