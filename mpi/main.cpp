// moxtally-report-mpi: moxtally-report as an MPI job. Run by mpirun or srun, every rank sees the
// tree at the same path; the ranks share its walk and rank 0 writes exactly what
// moxtally-report writes for the same tree (Job.h): the same options and arguments, the same
// outputs, messages and exit statuses. The job's status is rank 0's.
#include <mpi.h>

#include <new>

#include "Job.h"
#include "ReportCommand.h"

int main(int argc, char** argv) {
  int provided = 0;
  if (MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) return 1;
  // The job's messages on communicators of their own.
  MPI_Comm control, walk;
  MPI_Comm_dup(MPI_COMM_WORLD, &control);
  MPI_Comm_dup(MPI_COMM_WORLD, &walk);
  int status = 0;
  {
    mox::mpi::Job job(control, walk);
    if (job.Rank() == 0) {
      status = mox::cli::RunReportCommand(
          argc, argv, MOXTALLY_VERSION,
          [&job](const std::string& root, mox::ReportSink& report,
                 const mox::ScanOptions& options) { return job.Walk(root, report, options); });
      job.End();
    } else {
      try {
        job.Serve();
      } catch (const std::bad_alloc&) {
        mox::mpi::AbortJob("out of memory");
      }
    }
  }
  MPI_Comm_free(&walk);
  MPI_Comm_free(&control);
  MPI_Finalize();
  return status;
}
