# Installs the build into a staging folder (DESTDIR) and checks the layout a Linux desktop
# relies on: bin/moxtally leads to the program, the help file lies beside the program (which
# looks for it in its own folder), the headless command, the desktop entry, the icons and
# the manual pages.
# Run by CTest with -DBUILD_DIR, -DSTAGE and -DPROGRAM_DIR (relative to the prefix).
cmake_minimum_required(VERSION 3.25)
set(prefix /opt/moxtally-test)
file(REMOVE_RECURSE ${STAGE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR}
          --prefix ${prefix}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(root ${STAGE}${prefix})
set(link ${root}/bin/moxtally)
if(NOT IS_SYMLINK ${link})
  message(FATAL_ERROR "bin/moxtally is not a link to the program")
endif()
file(READ_SYMLINK ${link} target)
if(IS_ABSOLUTE "${target}")
  message(FATAL_ERROR "bin/moxtally points to an absolute path: ${target}")
endif()
get_filename_component(program ${root}/bin/${target} REALPATH)
get_filename_component(expected ${root}/${PROGRAM_DIR}/moxtally REALPATH)
if(NOT program STREQUAL expected OR NOT EXISTS ${program})
  message(FATAL_ERROR "bin/moxtally leads to ${program}, not ${expected}")
endif()
get_filename_component(program_dir ${program} DIRECTORY)
foreach(file
    ${program_dir}/MOXTALLY.HLP
    ${root}/bin/moxtally-report
    ${root}/share/applications/moxtally.desktop
    ${root}/share/icons/hicolor/32x32/apps/moxtally.png
    ${root}/share/icons/hicolor/64x64/apps/moxtally.png
    ${root}/share/man/man1/moxtally.1.gz
    ${root}/share/man/man1/moxtally-report.1.gz)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(STRINGS ${root}/share/applications/moxtally.desktop entry)
foreach(line "Exec=moxtally" "Icon=moxtally" "Type=Application")
  if(NOT "${line}" IN_LIST entry)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE ${STAGE})
