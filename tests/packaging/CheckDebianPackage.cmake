# Builds the Debian packages with `cpack -G DEB` into OUTPUT and checks them:
# - moxtally-report_<version>_<arch>.deb holds the headless command, its manual page, the
#   copyright file and the changelog, and its Depends (from dpkg-shlibdeps) names no Qt;
# - moxtally_<version>_<arch>.deb holds the desktop program and its data under /usr, and
#   depends on the Qt libraries it links and on moxtally-report of the same version;
# - with MPI, moxtally-report-mpi_<version>_<arch>.deb holds the MPI job's command and its
#   manual page and depends on Open MPI's library, and the other two name no MPI;
# - every file `cmake --install` installs is in one of the packages, none in both;
# - lintian -EvIL +pedantic finds no error and no warning, and in a build with Debian's
#   hardening flags (HARDENED) no informational tag either.
# Run by CTest with -DCPACK, -DDPKG_DEB, -DDPKG, -DCMAKE, -DBUILD_DIR, -DOUTPUT, -DVERSION,
# -DDESKTOP, -DMPI, -DHARDENED and -DLINTIAN.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${CPACK} -G DEB -B ${OUTPUT} --config ${BUILD_DIR}/CPackConfig.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed:\n${log}")
endif()
execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)

set(names moxtally-report)
if(DESKTOP)
  list(APPEND names moxtally)
endif()
if(MPI)
  list(APPEND names moxtally-report-mpi)
endif()
set(packages)
foreach(name ${names})
  set(package ${OUTPUT}/${name}_${VERSION}_${arch}.deb)
  if(NOT EXISTS ${package})
    file(GLOB made ${OUTPUT}/*.deb)
    message(FATAL_ERROR "no ${package}; cpack made: ${made}")
  endif()
  list(APPEND packages ${package})
  execute_process(COMMAND ${DPKG_DEB} --field ${package} Version OUTPUT_VARIABLE version
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT version STREQUAL VERSION)
    message(FATAL_ERROR "${name} has version ${version}, not ${VERSION}")
  endif()
  execute_process(COMMAND ${DPKG_DEB} --field ${package} Depends OUTPUT_VARIABLE depends_${name}
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(PREPEND depends_${name} ", ")
  execute_process(COMMAND ${DPKG_DEB} --contents ${package} OUTPUT_VARIABLE contents_${name})
endforeach()

function(expect_depends name)
  foreach(relation ${ARGN})
    string(FIND "${depends_${name}}" ", ${relation}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the Depends of ${name} lack ${relation}: ${depends_${name}}")
    endif()
  endforeach()
endfunction()

# The file list of a package, one path a line: "./usr/bin/moxtally-report".
function(expect_files name)
  foreach(file ${ARGN})
    string(FIND "${contents_${name}}" " ${file}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name} lacks ${file}:\n${contents_${name}}")
    endif()
  endforeach()
endfunction()

expect_depends(moxtally-report "libc6 (>= " "libstdc++6 (>= ")
string(TOLOWER "${depends_moxtally-report}" depends)
if(depends MATCHES "qt")
  message(FATAL_ERROR "the headless package depends on Qt: ${depends_moxtally-report}")
endif()
expect_files(moxtally-report
  ./usr/bin/moxtally-report
  ./usr/share/man/man1/moxtally-report.1.gz
  ./usr/share/doc/moxtally-report/copyright
  ./usr/share/doc/moxtally-report/changelog.gz)

if(DESKTOP)
  expect_depends(moxtally "moxtally-report (= ${VERSION})" "libc6 (>= " "libstdc++6 (>= "
                 "libqt6widgets6 (>= " "libqt6printsupport6 (>= ")
  set(files
    ./usr/bin/moxtally
    ./usr/share/moxtally/MOXTALLY.HLP
    ./usr/share/applications/moxtally.desktop
    ./usr/share/metainfo/io.github.moxtally.MoxTALLY.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/moxtally.svg
    ./usr/share/man/man1/moxtally.1.gz
    ./usr/share/doc/moxtally/copyright
    ./usr/share/doc/moxtally/changelog.gz)
  foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND files ./usr/share/icons/hicolor/${size}x${size}/apps/moxtally.png)
  endforeach()
  expect_files(moxtally ${files})
endif()

if(MPI)
  expect_depends(moxtally-report-mpi "libopenmpi3 (>= " "libc6 (>= " "libstdc++6 (>= ")
  expect_files(moxtally-report-mpi
    ./usr/bin/moxtally-report-mpi
    ./usr/share/man/man1/moxtally-report-mpi.1.gz
    ./usr/share/doc/moxtally-report-mpi/copyright
    ./usr/share/doc/moxtally-report-mpi/changelog.gz)
endif()
foreach(name moxtally-report moxtally)
  if(name IN_LIST names AND depends_${name} MATCHES "mpi")
    message(FATAL_ERROR "${name} depends on MPI: ${depends_${name}}")
  endif()
endforeach()

# Everything installed is packaged once: a file installed without a component of its own
# would be left out of both packages.
set(stage ${OUTPUT}/stage)
execute_process(COMMAND ${CMAKE} -E env DESTDIR=${stage} ${CMAKE} --install ${BUILD_DIR}
                        --prefix /usr
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
foreach(file ${installed})
  set(found 0)
  foreach(name ${names})
    string(FIND "${contents_${name}}" " ./${file}\n" at)
    if(NOT at EQUAL -1)
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "/${file} is installed but in ${found} packages")
  endif()
endforeach()

if(NOT LINTIAN)
  message(FATAL_ERROR "lintian not found: scripts/install-deps.sh installs it")
endif()
set(fail_on error,warning)
if(HARDENED)
  string(APPEND fail_on ",info")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on ${fail_on} -EvIL +pedantic ${packages}
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian found tags of kinds ${fail_on}:\n${log}")
endif()
message(STATUS "lintian:\n${log}")
file(REMOVE_RECURSE ${OUTPUT})
