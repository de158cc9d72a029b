# What a desktop system reads of the installed program, staged with `cmake --install`: the
# desktop entry passes desktop-file-validate without a single message (hints included), and
# the AppStream metadata, with the desktop entry and the icons it names, passes
# `appstreamcli validate-tree --strict` (every issue but a pedantic one fails), offline.
# Run by CTest with -DCMAKE, -DBUILD_DIR, -DSTAGE, -DDESKTOP_FILE_VALIDATE and -DAPPSTREAMCLI.
cmake_minimum_required(VERSION 3.25)
foreach(tool DESKTOP_FILE_VALIDATE APPSTREAMCLI)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} not found: scripts/install-deps.sh installs it")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE} -E env DESTDIR=${STAGE} ${CMAKE} --install ${BUILD_DIR}
                        --prefix /usr --component desktop
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${STAGE}/usr/share/applications/moxtally.desktop
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0 OR NOT log STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate:\n${log}")
endif()

execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --strict --pedantic ${STAGE}
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate-tree:\n${log}")
endif()
message(STATUS "appstreamcli validate-tree:\n${log}")
file(REMOVE_RECURSE ${STAGE})
