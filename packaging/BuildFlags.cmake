# Debian's build flags for a packaged build: with MOXTALLY_DPKG_BUILDFLAGS on (as
# scripts/build-package.sh sets it), every target is compiled and linked with the CFLAGS,
# CXXFLAGS, CPPFLAGS and LDFLAGS that `dpkg-buildflags` gives with all hardening features
# (DEB_BUILD_MAINT_OPTIONS=hardening=+all: _FORTIFY_SOURCE, the stack protector, format
# checks, relro and bindnow), the flags a Debian package of the archive is built with.
# dpkg-buildflags also honours the DEB_*FLAGS_APPEND and DEB_BUILD_OPTIONS of the
# environment. The sanitizer build keeps its own flags and cannot take these.
option(MOXTALLY_DPKG_BUILDFLAGS "Compile and link with the hardening flags of dpkg-buildflags" OFF)

if(MOXTALLY_DPKG_BUILDFLAGS)
  if(MOXTALLY_SANITIZE)
    message(FATAL_ERROR "MOXTALLY_DPKG_BUILDFLAGS and MOXTALLY_SANITIZE exclude each other: "
                        "the sanitizer build keeps its own flags")
  endif()
  find_program(DPKG_BUILDFLAGS_PROGRAM dpkg-buildflags REQUIRED
               DOC "Debian's build flags (package dpkg-dev)")
  foreach(kind CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
    # Run in the source folder: the file-prefix map it gives makes paths in the binaries
    # relative to it.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all"
              ${DPKG_BUILDFLAGS_PROGRAM} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(dpkg_${kind} UNIX_COMMAND "${value}")
  endforeach()
  # dpkg-buildflags' file-prefix map records the source folder as "."; a build folder
  # outside it is recorded as ./build, whatever its name. This map comes first, since of the
  # maps that match a path the last one counts: a build folder inside the source is recorded
  # by its name (and a source folder whose name the build folder's begins is not taken for
  # it). So one commit gives the same binaries from any source folder.
  add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=./build)
  foreach(flag ${dpkg_CPPFLAGS} ${dpkg_CFLAGS})
    add_compile_options($<$<COMPILE_LANGUAGE:C>:${flag}>)
  endforeach()
  foreach(flag ${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS})
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
  endforeach()
  add_link_options(${dpkg_LDFLAGS})
  list(JOIN dpkg_CPPFLAGS " " preprocessor)
  list(JOIN dpkg_CXXFLAGS " " compiler)
  list(JOIN dpkg_LDFLAGS " " linker)
  message(STATUS "Debian build flags: ${preprocessor} ${compiler}; the linker's: ${linker}")
endif()
