# The Debian package of moxtally-report-mpi (built with -DMOXTALLY_MPI=ON), one more install
# component beside those of DebianPackage.cmake, so that the plain packages need no MPI:
#   moxtally-report-mpi_<version>_<arch>.deb  the command as an MPI job and its manual page;
#                                             dpkg-shlibdeps gives its Depends on the Open MPI
#                                             run-time library (mpirun itself is in
#                                             openmpi-bin, which it recommends)
list(APPEND CPACK_COMPONENTS_ALL mpi)
set(CPACK_DEBIAN_MPI_PACKAGE_NAME moxtally-report-mpi)
set(CPACK_DEBIAN_MPI_PACKAGE_RECOMMENDS openmpi-bin)
string(CONCAT CPACK_DEBIAN_MPI_DESCRIPTION
  "disk-space report of a directory tree, as an MPI job\n"
  "moxtally-report-mpi is moxtally-report run by mpirun or srun over many client\n"
  "nodes of a parallel or network file system: the ranks share the walk of the\n"
  "tree, and rank 0 writes exactly the report, the ncdu export or the comparison\n"
  "that moxtally-report writes for the same tree, with the same options.\n"
  "\n"
  "It is built on Open MPI. The command for one machine is in the package\n"
  "moxtally-report.")
