# The Debian packages: `cpack -G DEB` in the build folder writes one package for each install
# component (packaging/InstallLayout.cmake), everything under /usr:
#   moxtally-report_<version>_<arch>.deb  the headless command and its manual page; its
#                                         Depends names no Qt library
#   moxtally_<version>_<arch>.deb         the desktop program, its help file, desktop entry,
#                                         AppStream metadata, icons and manual page; it
#                                         depends on moxtally-report of the same version
# dpkg-shlibdeps computes each package's Depends from the libraries its program links. Each
# package carries the copyright file and the changelog in /usr/share/doc/<package>; the
# binaries are stripped. The version is MOXTALLY_VERSION (packaging/Version.cmake), with no
# Debian revision: the project packages itself, so the packages are native ones.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moxtally)
set(CPACK_PACKAGE_VERSION ${MOXTALLY_VERSION})
set(CPACK_PACKAGE_VENDOR "MOX Applications")
set(CPACK_PACKAGE_CONTACT "MoxTALLY developers <moxtally@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_COMPONENTS_ALL report)
set(CPACK_DEBIAN_REPORT_PACKAGE_NAME moxtally-report)
# A description is its summary line, then lines of at most 79 characters.
string(CONCAT CPACK_DEBIAN_REPORT_DESCRIPTION
  "disk-space report of a directory tree, from the command line\n"
  "moxtally-report walks a file system or a directory tree and writes one line\n"
  "per directory: the bytes and files held directly in it and, where its\n"
  "subdirectories hold bytes too, the totals of its whole subtree. It sums the\n"
  "bytes of files whose names contain up to five texts, and compares two saved\n"
  "reports to show which directories grew.\n"
  "\n"
  "It needs no display and no graphical libraries, for servers and scripts. The\n"
  "desktop program of the same reports is in the package moxtally.")

if(MOXTALLY_BUILD_DESKTOP)
  list(APPEND CPACK_COMPONENTS_ALL desktop)
  set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME moxtally)
  set(CPACK_COMPONENT_DESKTOP_DEPENDS report)
  string(CONCAT CPACK_DEBIAN_DESKTOP_DESCRIPTION
    "disk-space analyser for the desktop\n"
    "MoxTALLY walks a file system or a directory tree and shows, for every\n"
    "directory, the bytes and files held directly in it and, in red, the totals\n"
    "of its whole subtree, with the byte totals of up to five file-name masks.\n"
    "Reports open in windows side by side, sorted by path or by size, and are\n"
    "saved as plain text or printed.\n"
    "\n"
    "The headless command moxtally-report, which writes the same reports, comes\n"
    "with it.")
endif()
if(MOXTALLY_MPI)
  include(packaging/MpiPackage.cmake)
endif()

# The copyright file and the changelog of each package, compressed as Debian keeps them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(
  OUTPUT ${changelog}
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/debian/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(debian_changelog ALL DEPENDS ${changelog})
foreach(component ${CPACK_COMPONENTS_ALL})
  string(TOUPPER ${component} name)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${changelog}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${name}_PACKAGE_NAME}
          COMPONENT ${component})
endforeach()

include(CPack)
