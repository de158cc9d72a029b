# Installs the build into a staging folder (DESTDIR) and checks the layout a Linux desktop
# relies on: both programs in bin, the help file in share/moxtally where the program looks
# for it (the way from bin that the build compiled in), the desktop entry, the AppStream
# metadata, the icons (a PNG of each size and the SVG) and the manual pages.
# Run by CTest with -DBUILD_DIR, -DSTAGE and -DDATA_DIR_FROM_BINDIR.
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
foreach(program moxtally moxtally-report)
  if(IS_SYMLINK ${root}/bin/${program} OR NOT EXISTS ${root}/bin/${program})
    message(FATAL_ERROR "bin/${program} is not the program itself")
  endif()
endforeach()
get_filename_component(help ${root}/bin/${DATA_DIR_FROM_BINDIR}/MOXTALLY.HLP ABSOLUTE)
if(NOT help STREQUAL "${root}/share/moxtally/MOXTALLY.HLP" OR NOT EXISTS ${help})
  message(FATAL_ERROR "the program looks for its help file at ${help}, which is not installed")
endif()
foreach(file
    ${root}/share/applications/moxtally.desktop
    ${root}/share/metainfo/io.github.moxtally.MoxTALLY.metainfo.xml
    ${root}/share/icons/hicolor/scalable/apps/moxtally.svg
    ${root}/share/man/man1/moxtally.1.gz
    ${root}/share/man/man1/moxtally-report.1.gz)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# Each icon is a PNG of the size its folder names (width and height from its header).
foreach(size 16 22 24 32 48 64 128 256)
  set(icon ${root}/share/icons/hicolor/${size}x${size}/apps/moxtally.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "not installed: ${icon}")
  endif()
  file(READ ${icon} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    message(FATAL_ERROR "${icon} is not a PNG of ${size} by ${size} (${width} by ${height})")
  endif()
endforeach()
file(STRINGS ${root}/share/applications/moxtally.desktop entry)
foreach(line "Exec=moxtally" "Icon=moxtally" "Type=Application")
  if(NOT "${line}" IN_LIST entry)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE ${STAGE})
