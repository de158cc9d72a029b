# The version of a tree (packaging/Version.cmake), in a scratch git repository: a tree
# without git and the commit tagged v<version> have the plain version; every other commit
# has <version>+git<commits>.<hash>, and dpkg orders a later commit's version above an
# earlier one's and above the release, so apt upgrades to it.
# Run by CTest with -DGIT, -DDPKG, -DWORK and -DVERSION_MODULE.
cmake_minimum_required(VERSION 3.25)
include(${VERSION_MODULE})

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tree)
set(tree ${WORK}/tree)

function(expect_version expected)
  moxtally_version_of(${tree} 2.5.0 version)
  if(NOT version MATCHES "^${expected}$")
    message(FATAL_ERROR "version ${version}, expected ${expected}")
  endif()
  set(version ${version} PARENT_SCOPE)
endfunction()

function(git)
  execute_process(COMMAND ${GIT} -c user.name=Test -c user.email=test@example.org
                          -c commit.gpgsign=false -c tag.gpgsign=false ${ARGN}
                  WORKING_DIRECTORY ${tree} RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "git ${ARGN} failed")
  endif()
endfunction()

function(expect_newer newer older)
  execute_process(COMMAND ${DPKG} --compare-versions ${newer} gt ${older} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg does not order ${newer} above ${older}")
  endif()
endfunction()

# Not a checkout of its own (like a source archive unpacked anywhere): the plain version.
expect_version("2\\.5\\.0")

git(init -q)
# A repository without a commit yet.
expect_version("2\\.5\\.0")

git(commit -q --allow-empty -m one)
expect_version("2\\.5\\.0\\+git1\\.[0-9a-f]+")
set(first ${version})

git(commit -q --allow-empty -m two)
git(tag v2.5.0)
expect_version("2\\.5\\.0")
set(release ${version})

git(commit -q --allow-empty -m three)
expect_version("2\\.5\\.0\\+git3\\.[0-9a-f]+")
set(third ${version})
expect_newer(${third} ${first})
expect_newer(${third} ${release})

# A tag of another version does not make a release of this one.
git(tag v2.4.0)
expect_version("2\\.5\\.0\\+git3\\.[0-9a-f]+")

# A tree inside the repository, but not its top, is not a checkout of its own.
file(MAKE_DIRECTORY ${tree}/inner)
moxtally_version_of(${tree}/inner 2.5.0 inner)
if(NOT inner STREQUAL "2.5.0")
  message(FATAL_ERROR "a folder inside a checkout has version ${inner}, expected 2.5.0")
endif()

file(REMOVE_RECURSE ${WORK})
