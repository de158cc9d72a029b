# Builds the Debian package with `cpack -G DEB` into OUTPUT and checks its name
# (moxtally_<version>_<arch>.deb), that it holds the programs, the help file, the desktop
# entry, the icons and the manual pages under /usr, and that dpkg-shlibdeps filled its
# Depends field from the linked libraries. Run by CTest with -DCPACK, -DDPKG_DEB, -DDPKG,
# -DCONFIG, -DOUTPUT, -DVERSION and -DDESKTOP.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${CPACK} -G DEB -B ${OUTPUT} --config ${CONFIG}
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed:\n${log}")
endif()
execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(package ${OUTPUT}/moxtally_${VERSION}_${arch}.deb)
if(NOT EXISTS ${package})
  file(GLOB made ${OUTPUT}/*.deb)
  message(FATAL_ERROR "no ${package}; cpack made: ${made}")
endif()

execute_process(COMMAND ${DPKG_DEB} --field ${package} Depends OUTPUT_VARIABLE depends)
set(libraries libc6 libstdc++6)
if(DESKTOP)
  list(APPEND libraries libqt6widgets6 libqt6printsupport6)
endif()
string(PREPEND depends ", ")
foreach(library ${libraries})
  string(FIND "${depends}" ", ${library} (>= " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Depends lacks ${library}: ${depends}")
  endif()
endforeach()

execute_process(COMMAND ${DPKG_DEB} --contents ${package} OUTPUT_VARIABLE contents)
set(files ./usr/bin/moxtally-report ./usr/share/man/man1/moxtally-report.1.gz)
if(DESKTOP)
  list(APPEND files
    ./usr/bin/moxtally
    ./usr/share/moxtally/MOXTALLY.HLP
    ./usr/share/applications/moxtally.desktop
    ./usr/share/icons/hicolor/32x32/apps/moxtally.png
    ./usr/share/man/man1/moxtally.1.gz)
endif()
foreach(file ${files})
  string(FIND "${contents}" " ${file}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${file}:\n${contents}")
  endif()
endforeach()
file(REMOVE_RECURSE ${OUTPUT})
