# The version of MoxTALLY. Its one definition is `project(MoxTALLY VERSION x.y.z)` in the
# top-level CMakeLists.txt; this module turns it into MOXTALLY_VERSION, the text that the
# programs' --version, the manual pages and the Debian packages carry (the title bar and the
# About box show "MoxTALLY Vx.y", made from the same definition in resources/).
#
# A release is the commit tagged v<x.y.z> (for example v2.5.0): built from that commit, or
# from a tree without git (a source archive), the version is x.y.z itself. Any other commit
# of a git checkout is a build between releases, x.y.z+git<commits>.<hash>: <commits> counts
# every commit in the history of HEAD and <hash> is HEAD's abbreviated hash. The count only
# grows as commits are added, so the package of a later commit has the higher version and
# apt upgrades an earlier one to it. To release, set the new x.y.z in project() and tag that
# commit v<x.y.z>.
#
# A package build (debian/rules) gives the programs its changelog's version instead, in
# MOXTALLY_PACKAGE_VERSION.
#
# The date of the tree, which the manual pages carry, is SOURCE_DATE_EPOCH when that is set
# (as reproducible builds set it), else the date of HEAD's commit in a checkout, so that two
# builds of one commit are the same; only a tree without git takes the day it is built.
#
# The version and the date are found when CMake configures; a commit, a checkout or a reset
# moves HEAD, and CMake configures again at the next build. The version is also written to
# packaging/version in the build folder, for scripts/build-package.sh.

# Sets out_var to HEAD's commit when source_dir is a checkout of its own with a commit (not
# a folder of a repository the tree lies inside), else to the empty text.
function(moxtally_head_of source_dir out_var)
  set(head "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                    WORKING_DIRECTORY ${source_dir}
                    RESULT_VARIABLE failed OUTPUT_VARIABLE top ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT failed)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${source_dir}" source)
      if(top STREQUAL source)
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD
                        WORKING_DIRECTORY ${source_dir}
                        RESULT_VARIABLE failed OUTPUT_VARIABLE head ERROR_QUIET
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(failed)
          set(head "")
        endif()
      endif()
    endif()
  endif()
  set(${out_var} ${head} PARENT_SCOPE)
endfunction()

# Sets out_var to the version of the tree in source_dir, whose release version is base.
function(moxtally_version_of source_dir base out_var)
  set(version ${base})
  moxtally_head_of(${source_dir} head)
  if(head)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse -q --verify "refs/tags/v${base}^{commit}"
                    WORKING_DIRECTORY ${source_dir}
                    OUTPUT_VARIABLE release ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT release STREQUAL head)
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                      WORKING_DIRECTORY ${source_dir}
                      OUTPUT_VARIABLE commits OUTPUT_STRIP_TRAILING_WHITESPACE
                      COMMAND_ERROR_IS_FATAL ANY)
      execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=7 HEAD
                      WORKING_DIRECTORY ${source_dir}
                      OUTPUT_VARIABLE hash OUTPUT_STRIP_TRAILING_WHITESPACE
                      COMMAND_ERROR_IS_FATAL ANY)
      set(version "${base}+git${commits}.${hash}")
    endif()
  endif()
  set(${out_var} ${version} PARENT_SCOPE)
endfunction()

# Sets out_var to the date of the tree in source_dir in format (string(TIMESTAMP)'s), in UTC.
function(moxtally_date_of source_dir format out_var)
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    moxtally_head_of(${source_dir} head)
    if(head)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct ${head}
                      WORKING_DIRECTORY ${source_dir}
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endif()
  # string(TIMESTAMP) formats the time SOURCE_DATE_EPOCH names, or the present.
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH})
  else()
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
  string(TIMESTAMP date "${format}" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  set(${out_var} ${date} PARENT_SCOPE)
endfunction()

# The git files that change when HEAD moves: CMake configures again when one of them does.
function(moxtally_watch_git_head source_dir)
  find_package(Git QUIET)
  if(NOT GIT_FOUND)
    return()
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD
                  WORKING_DIRECTORY ${source_dir}
                  OUTPUT_VARIABLE branch ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(names HEAD logs/HEAD packed-refs)
  if(branch)
    list(APPEND names ${branch})
  endif()
  foreach(name ${names})
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --path-format=absolute --git-path ${name}
                    WORKING_DIRECTORY ${source_dir}
                    RESULT_VARIABLE failed OUTPUT_VARIABLE path ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    # A file that does not exist would make every build configure again.
    if(NOT failed AND EXISTS "${path}")
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    endif()
  endforeach()
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(MOXTALLY_PACKAGE_VERSION "" CACHE STRING
      "The version a package build gives the programs (its changelog's); empty: as above")
  if(MOXTALLY_PACKAGE_VERSION)
    set(MOXTALLY_VERSION ${MOXTALLY_PACKAGE_VERSION})
  else()
    moxtally_version_of(${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} MOXTALLY_VERSION)
  endif()
  moxtally_watch_git_head(${PROJECT_SOURCE_DIR})
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/packaging/version CONTENT "${MOXTALLY_VERSION}\n")
  message(STATUS "MoxTALLY version ${MOXTALLY_VERSION}")
endif()
