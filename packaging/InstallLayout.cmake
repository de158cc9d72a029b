# Where `cmake --install` and the Debian packages put things, and the two install
# components the packages are made of (debian/rules installs each into its package):
#   report   moxtally-report, its manual page and shell completion   (package moxtally-report)
#   desktop  moxtally, its manual page and shell completion, the help file, the desktop
#            entry, the AppStream metadata and the icons              (package moxtally)
# Both programs live in <prefix>/bin. The desktop program's data, the help file, lives in
# <prefix>/share/moxtally; the program finds it there through MOXTALLY_DATA_DIR_FROM_BINDIR,
# the way from bin to that folder, so any prefix works. In the build tree the help file lies
# beside the programs, as it does for a program copied together with its help file.

set(MOXTALLY_DATA_DIR "${CMAKE_INSTALL_DATADIR}/moxtally")
file(RELATIVE_PATH MOXTALLY_DATA_DIR_FROM_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}"
     "${CMAKE_INSTALL_FULL_DATADIR}/moxtally")

# Installs the executable target into bin as part of component. A stripped install
# (`cmake --install --strip`) also drops the .comment and .note sections, as dh_strip does
# for the packages: they hold only the compilers' names.
function(moxtally_install_program target component)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  set(file "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT ${component})
endfunction()
