# Run by CPack after it has installed the files into its staging folder and
# before it builds the Debian package: the Debian places and forms that a
# plain install does not use. The manual page and the changelog are
# compressed with gzip -9n (no name or time stamp, so the package is the
# same from one build to the next); the licence becomes the package's
# copyright file in the machine-readable format.
find_program(GZIP gzip REQUIRED)

file(GLOB_RECURSE manual_pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/orblex.1")
if(NOT manual_pages)
  message(FATAL_ERROR "no manual page under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(page IN LISTS manual_pages)
  execute_process(COMMAND ${GZIP} -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(man1 ${page} DIRECTORY)
  get_filename_component(share ${man1}/../.. ABSOLUTE)
  set(doc ${share}/doc/orblex)

  file(REMOVE ${doc}/LICENSE)
  file(READ ${CPACK_ORBLEX_SOURCE_DIR}/LICENSE licence)
  string(REGEX REPLACE "\n$" "" licence "${licence}")
  string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REGEX REPLACE "\n" "\n " licence "${licence}")
  file(WRITE ${doc}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: orblex
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: 2026 The ORBLEX developers
License: Expat

License: Expat
 ${licence}
")

  string(TIMESTAMP when "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE ${doc}/changelog
"orblex (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${when}
")
  execute_process(COMMAND ${GZIP} -9nf ${doc}/changelog COMMAND_ERROR_IS_FATAL ANY)
endforeach()
