# The Debian package: `cmake --build build --target package` writes
# build/retinadiag_<version>_<arch>.deb with what the install rules put in
# /usr, the copyright file and the changelog in /usr/share/doc/retinadiag/,
# and the dependencies that dpkg-shlibdeps finds for the program.

install(FILES docs/copyright docs/changelog DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/retinadiag)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME retinadiag)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "retinadiag developers <maintainers@users.noreply.c-seed-1a1838ee.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "fuzzy self-diagnosis of retinal detachment after an eye injury")
# The long description, one line each, as dpkg shows it (at most 80 columns).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "An interactive questionnaire in Japanese for a terminal of at least 80"
  "columns and 24 rows, in Shift-JIS or UTF-8. The respondent gives a degree"
  "from 0.0 (absolutely false for me) to 1.0 (absolutely true) for each of six"
  "questions about the eye after an injury. The program sets each answer"
  "beside the degree an ophthalmologist's experience expects, marks in"
  "blinking magenta the answers above it, and prints the advice of the case"
  "a to f that the respondent picks."
  ""
  "It gives advice to see an ophthalmologist; it is no medical diagnosis.")
# <name>_<version>_<arch>.deb, the name Debian's tools expect.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies from the libraries the program links (libc6).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Folders as Debian wants them, whatever the umask of whoever builds.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The program stripped, the manual and the changelog compressed, in the
# package only: `cmake --install` installs them as they are built.
set(CPACK_RETINADIAG_STRIP ${CMAKE_STRIP})
set(CPACK_RETINADIAG_PROGRAM ${CMAKE_INSTALL_BINDIR}/retinadiag)
set(CPACK_RETINADIAG_MAN_PAGE ${CMAKE_INSTALL_MANDIR}/man1/retinadiag.1)
set(CPACK_RETINADIAG_CHANGELOG ${CMAKE_INSTALL_DATADIR}/doc/retinadiag/changelog)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_staging.cmake)

include(CPack)
