#!/usr/bin/env bash
# Makes the Debian packages of the programs already built in BUILD (configured with CMake and
# built, as scripts/build.sh builds them) with dpkg-buildpackage and debian/, without
# compiling them again: the packages, their .changes and .buildinfo land in OUTPUT, the
# packaging tree in OUTPUT/debian-tree. Prints the paths of the packages, moxtally-report
# first (and moxtally-report-mpi last, for a build with -DMOXTALLY_MPI=ON).
#   bash packaging/package-build.sh BUILD OUTPUT
#
# The packages' version is the programs' (BUILD/packaging/version). A build of a commit
# between releases, <version>+git<commits>.<hash>, gets a changelog entry of its own on top
# of debian/changelog in the tree it is packaged from, so that the changelog each package
# carries begins with the package's version; the source's changelog is left as it is.
# SOURCE_DATE_EPOCH, when not set, is the date of the commit, as the programs' build takes
# it: two builds of one commit give the same packages.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
mkdir -p "$2"
output=$(realpath "$2")
tree=$output/debian-tree

if [[ -z ${SOURCE_DATE_EPOCH:-} ]] && git -C "$source" rev-parse -q --verify HEAD >/dev/null 2>&1 &&
  [[ $(realpath "$(git -C "$source" rev-parse --show-toplevel)") == "$source" ]]; then
  SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi

version=$(<"$build/packaging/version")
rm -rf "$tree"
rm -f "$output"/moxtally*_*.deb "$output"/moxtally_*.changes "$output"/moxtally_*.buildinfo
mkdir -p "$tree"
cp -R "$source/debian" "$tree/debian"
changelog=$source/debian/changelog
if [[ $(dpkg-parsechangelog -l "$changelog" -S Version) != "$version" ]]; then
  date=$(date -u -R ${SOURCE_DATE_EPOCH:+-d "@$SOURCE_DATE_EPOCH"})
  {
    echo "moxtally ($version) unstable; urgency=medium"
    echo
    echo "  * Build of a commit between releases."
    echo
    echo " -- $(dpkg-parsechangelog -l "$changelog" -S Maintainer)  $date"
    echo
    cat "$changelog"
  } >"$tree/debian/changelog"
fi

# The debug symbols stay in the build folder: no -dbgsym packages beside the two.
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }noautodbgsym"
# A build with moxtally-report-mpi makes its package too.
profiles=()
grep -q '^MOXTALLY_MPI:BOOL=ON$' "$build/CMakeCache.txt" && profiles=(-Ppkg.moxtally.mpi)
(cd "$tree" && MOXTALLY_BUILD_DIR=$build dpkg-buildpackage -us -uc -b "${profiles[@]}") >&2

arch=$(dpkg --print-architecture)
shopt -s nullglob
packages=("$output"/moxtally-report_*_"$arch".deb "$output"/moxtally_*_"$arch".deb
  "$output"/moxtally-report-mpi_*_"$arch".deb)
((${#packages[@]})) || { echo "package-build.sh: dpkg-buildpackage wrote no package" >&2; exit 1; }
printf '%s\n' "${packages[@]}"
