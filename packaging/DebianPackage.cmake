# The Debian package: `cpack -G DEB` in the build folder writes moxtally_<version>_<arch>.deb
# with everything `cmake --install` puts under /usr (the programs, the help file, the desktop
# entry, the icons, the manual pages). Its Depends field is computed by dpkg-shlibdeps from
# the libraries the programs link; the binaries are stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME moxtally)
set(CPACK_PACKAGE_VERSION ${MOXTALLY_VERSION})
set(CPACK_PACKAGE_VENDOR "MOX Applications")
set(CPACK_PACKAGE_CONTACT "MoxTALLY developers <moxtally@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk-space analyser for the desktop and the command line")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "MoxTALLY walks a file system or a directory tree and reports the bytes and files of\n"
  "every directory and of its whole subtree, with the byte totals of up to five file-name\n"
  "masks. The desktop program shows the reports side by side, saves and prints them.\n"
  "moxtally-report writes the same report headless, for servers and scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
