# Makes the Debian packages of this build tree with dpkg-buildpackage and debian/
# (packaging/package-build.sh) in OUTPUT and checks them:
# - moxtally-report_<version>_<arch>.deb holds the headless command, its manual page, its
#   shell completion, the copyright file and the changelog, its Depends (from
#   dpkg-shlibdeps) names no Qt, and it replaces and breaks the moxtally of before the split;
# - moxtally_<version>_<arch>.deb holds the desktop program and its data under /usr, and
#   depends on the Qt libraries it links and on moxtally-report of the same version;
# - with MPI (a build with -DMOXTALLY_MPI=ON), moxtally-report-mpi_<version>_<arch>.deb holds
#   the MPI job's command and its manual page and depends on Open MPI's library, and neither
#   other package depends on MPI;
# - each carries a changelog whose newest entry is the package's version;
# - every file `cmake --install` installs is in one of the packages, none in both;
# - lintian -EvIL +pedantic on the .changes finds no error and no warning, and in a build
#   with Debian's hardening flags (HARDENED) no informational tag either;
# - installed with dpkg, in a root of the test's own, over a moxtally of before the split
#   (one package that held /usr/bin/moxtally-report too), the two replace it.
# Run by CTest with -DBASH, -DPACKAGE_BUILD (the script), -DDPKG_DEB, -DDPKG, -DCMAKE,
# -DBUILD_DIR, -DOUTPUT, -DVERSION, -DHARDENED, -DMPI and -DLINTIAN.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${BASH} ${PACKAGE_BUILD} ${BUILD_DIR} ${OUTPUT}
                RESULT_VARIABLE result OUTPUT_VARIABLE made ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "packaging/package-build.sh failed:\n${log}")
endif()
execute_process(COMMAND ${DPKG} --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)

set(names moxtally-report moxtally)
if(MPI)
  list(APPEND names moxtally-report-mpi)
endif()
set(packages)
foreach(name ${names})
  set(package ${OUTPUT}/${name}_${VERSION}_${arch}.deb)
  if(NOT EXISTS ${package})
    message(FATAL_ERROR "no ${package}; package-build.sh made: ${made}")
  endif()
  list(APPEND packages ${package})
  foreach(field Version Depends Replaces Breaks)
    execute_process(COMMAND ${DPKG_DEB} --field ${package} ${field}
                    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(${field}_${name} ", ${value}")
  endforeach()
  if(NOT Version_${name} STREQUAL ", ${VERSION}")
    message(FATAL_ERROR "${name} has version ${Version_${name}}, not ${VERSION}")
  endif()
  execute_process(COMMAND ${DPKG_DEB} --contents ${package} OUTPUT_VARIABLE contents_${name})

  # The changelog it carries begins with its own version.
  set(unpacked ${OUTPUT}/unpacked/${name})
  file(MAKE_DIRECTORY ${unpacked})
  execute_process(COMMAND ${DPKG_DEB} -x ${package} ${unpacked} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND gzip -dc ${unpacked}/usr/share/doc/${name}/changelog.gz
                  OUTPUT_VARIABLE changelog)
  string(REGEX MATCH "^[^\n]*" first "${changelog}")
  string(FIND "${first}" "moxtally (${VERSION}) " at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "the changelog of ${name} begins '${first}', not version ${VERSION}")
  endif()
endforeach()

# Each relation of field of package name: "Depends moxtally ..." as dpkg-deb prints them.
function(expect_relations field name)
  foreach(relation ${ARGN})
    string(FIND "${${field}_${name}}" ", ${relation}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the ${field} of ${name} lack ${relation}: ${${field}_${name}}")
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

expect_relations(Depends moxtally-report "libc6 (>= " "libstdc++6 (>= ")
string(TOLOWER "${Depends_moxtally-report}" depends)
if(depends MATCHES "qt")
  message(FATAL_ERROR "the headless package depends on Qt: ${Depends_moxtally-report}")
endif()
expect_relations(Replaces moxtally-report "moxtally (<< ${VERSION})")
expect_relations(Breaks moxtally-report "moxtally (<< ${VERSION})")
expect_files(moxtally-report
  ./usr/bin/moxtally-report
  ./usr/share/man/man1/moxtally-report.1.gz
  ./usr/share/bash-completion/completions/moxtally-report
  ./usr/share/zsh/vendor-completions/_moxtally-report
  ./usr/share/doc/moxtally-report/copyright
  ./usr/share/doc/moxtally-report/changelog.gz)

expect_relations(Depends moxtally "moxtally-report (= ${VERSION})" "libc6 (>= "
                 "libstdc++6 (>= " "libqt6widgets6 (>= " "libqt6printsupport6 (>= ")
set(files
  ./usr/bin/moxtally
  ./usr/share/moxtally/MOXTALLY.HLP
  ./usr/share/applications/moxtally.desktop
  ./usr/share/metainfo/io.github.moxtally.MoxTALLY.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/moxtally.svg
  ./usr/share/man/man1/moxtally.1.gz
  ./usr/share/bash-completion/completions/moxtally
  ./usr/share/zsh/vendor-completions/_moxtally
  ./usr/share/doc/moxtally/copyright
  ./usr/share/doc/moxtally/changelog.gz)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND files ./usr/share/icons/hicolor/${size}x${size}/apps/moxtally.png)
endforeach()
expect_files(moxtally ${files})

if(MPI)
  expect_relations(Depends moxtally-report-mpi "libopenmpi3 (>= " "libc6 (>= "
                   "libstdc++6 (>= ")
  expect_files(moxtally-report-mpi
    ./usr/bin/moxtally-report-mpi
    ./usr/share/man/man1/moxtally-report-mpi.1.gz
    ./usr/share/doc/moxtally-report-mpi/copyright
    ./usr/share/doc/moxtally-report-mpi/changelog.gz)
endif()
foreach(name moxtally-report moxtally)
  if(Depends_${name} MATCHES "mpi")
    message(FATAL_ERROR "${name} depends on MPI: ${Depends_${name}}")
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
file(GLOB changes ${OUTPUT}/moxtally_*.changes)
execute_process(COMMAND ${LINTIAN} --fail-on ${fail_on} -EvIL +pedantic ${changes}
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian found tags of kinds ${fail_on}:\n${log}")
endif()
message(STATUS "lintian:\n${log}")

# The upgrade from a moxtally of before the split, a package of an earlier version that held
# /usr/bin/moxtally-report itself, in a root of the test's own (dpkg --root, under fakeroot
# where the test does not run as root; what the packages depend on is not there, hence
# --force-depends). Without Replaces, dpkg refuses to overwrite that file and leaves the
# old package half-installed.
set(root ${OUTPUT}/root)
set(old ${OUTPUT}/old-moxtally)
file(MAKE_DIRECTORY ${root}/var/lib/dpkg/info ${root}/var/lib/dpkg/updates ${old}/DEBIAN
     ${old}/usr/bin)
file(TOUCH ${root}/var/lib/dpkg/status)
file(WRITE ${old}/DEBIAN/control
  "Package: moxtally\nVersion: ${VERSION}~single\nArchitecture: ${arch}\n"
  "Maintainer: MoxTALLY developers <moxtally@example.org>\n"
  "Description: both programs in one package, as before the split\n")
foreach(program moxtally moxtally-report)
  file(WRITE ${old}/usr/bin/${program} "#!/bin/sh\necho old ${program}\n")
  file(CHMOD ${old}/usr/bin/${program} FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
execute_process(COMMAND ${DPKG_DEB} --root-owner-group --build ${old} ${old}.deb
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_root)
if(NOT uid STREQUAL "0")
  find_program(FAKEROOT fakeroot REQUIRED)
  set(as_root ${FAKEROOT})
endif()
function(dpkg_in_root)
  execute_process(COMMAND ${as_root} ${DPKG} --root=${root} --log=/dev/null --force-depends
                          ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg ${ARGN} failed:\n${log}")
  endif()
  set(log "${log}" PARENT_SCOPE)
endfunction()
dpkg_in_root(--install ${old}.deb)
# As apt runs it: an installed package that a new one breaks may be deconfigured meanwhile.
dpkg_in_root(--auto-deconfigure --install ${packages})
dpkg_in_root(--search /usr/bin/moxtally-report)
if(NOT log STREQUAL "moxtally-report: /usr/bin/moxtally-report\n")
  message(FATAL_ERROR "/usr/bin/moxtally-report belongs to: ${log}")
endif()
foreach(name ${names})
  dpkg_in_root(--status ${name})
  string(FIND "${log}" "\nVersion: ${VERSION}\n" at)
  if(NOT log MATCHES "Status: install ok installed\n" OR at EQUAL -1)
    message(FATAL_ERROR "after the upgrade, ${name} is:\n${log}")
  endif()
endforeach()
file(READ ${root}/usr/bin/moxtally-report start LIMIT 4 HEX)
if(NOT start STREQUAL "7f454c46")
  message(FATAL_ERROR "the old /usr/bin/moxtally-report is still there")
endif()
file(REMOVE_RECURSE ${OUTPUT})
