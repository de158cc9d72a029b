# The one version everywhere a user reads it: `moxtally-report --version`, the manual pages'
# headers and the title the resources make (major.minor) come from the build's version; the
# newest entries of the Debian changelog and of the AppStream releases name the project's
# version, so a new version cannot be set without them.
# Run by CTest with -DREPORT (the program), -DVERSION (the build's version), -DRELEASE (the
# project's version x.y.z), -DTITLE_HEADER (empty without the desktop program), -DCHANGELOG,
# -DMETAINFO and -DPAGES (a list).
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${REPORT} --version OUTPUT_VARIABLE printed RESULT_VARIABLE failed)
if(failed OR NOT printed STREQUAL "moxtally-report ${VERSION}\n")
  message(FATAL_ERROR "moxtally-report --version printed '${printed}', expected moxtally-report ${VERSION}")
endif()

find_program(GZIP gzip REQUIRED)
foreach(page ${PAGES})
  execute_process(COMMAND ${GZIP} -dc ${page} OUTPUT_VARIABLE text)
  string(REGEX MATCH "^\\.TH [^\n]*" header "${text}")
  string(FIND "${header}" " \"MoxTALLY ${VERSION}\" " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${page}: header '${header}' does not name MoxTALLY ${VERSION}")
  endif()
endforeach()

# The title exists where the desktop program is built.
if(TITLE_HEADER)
  string(REGEX MATCH "^[0-9]+\\.[0-9]+" major_minor "${RELEASE}")
  file(STRINGS ${TITLE_HEADER} title REGEX "#define MOXTALLY_TITLE")
  if(NOT title STREQUAL "#define MOXTALLY_TITLE \"MoxTALLY V${major_minor}\"")
    message(FATAL_ERROR "the resources' title is '${title}', expected MoxTALLY V${major_minor}")
  endif()
endif()

file(STRINGS ${CHANGELOG} first LIMIT_COUNT 1)
string(FIND "${first}" "moxtally (${RELEASE}) " at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "the changelog's newest entry '${first}' is not version ${RELEASE}")
endif()

file(READ ${METAINFO} metainfo)
string(REGEX MATCH "<release [^>]*version=\"([^\"]*)\"" release "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL RELEASE)
  message(FATAL_ERROR "the AppStream metadata's newest release is '${CMAKE_MATCH_1}', not ${RELEASE}")
endif()
