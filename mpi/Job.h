// The MPI job as moxtally-report-mpi sees it. Rank 0 runs the command (cli/ReportCommand.h)
// with Walk as the walk of its tree; every other rank waits in Serve for a walk to take part
// in, until rank 0 says End.
//
// A walk: rank 0 opens and lists the root itself, exactly as the engine's walk does (so a root
// that cannot be read is the command's own error), and tells the others the root (as an
// absolute path), its inode, the masks, the way of counting and whether every file is wanted
// (Start). Each rank opens the root at that path and checks that it finds the same directory
// (a rank that cannot read it, or finds another one, is named, and the walk ends with the
// root's error on rank 0); then all of them walk it together (RankWalk.h) while rank 0 replays
// the walk in its order into the command's report or export (WalkReplay.h).
#pragma once

#include <mpi.h>

#include <string>

#include "Messenger.h"
#include "scan/walk/DirectoryScanner.h"

namespace mox::mpi {

class Job {
 public:
  // control carries Start and End (and the check of the root), walk the messages of a walk,
  // so that a rank still finishing a walk never takes the next message of the program for
  // one of the walk's: two communicators of the job's own, with the same ranks.
  // Every rank makes its Job at the same time (it counts the ranks on each node).
  Job(MPI_Comm control, MPI_Comm walk);

  int Rank() const { return control_.Rank(); }

  // Rank 0: walks the tree below root (ending in '/') with every rank, handing report (and
  // options.files, options.progress, options.pump) what ScanDirectory would. Never throws
  // std::bad_alloc.
  ScanTotals Walk(const std::string& root, ReportSink& report, const ScanOptions& options);
  // Rank 0: the program ends; tells the others.
  void End();
  // Every other rank: takes part in each walk rank 0 starts, until it says End.
  void Serve();

 private:
  // The threads that list on this rank for a walk that asks for threads (0: this node's
  // cores shared out among its ranks).
  unsigned Threads(unsigned threads) const;

  Messenger control_;
  Messenger walk_;
  int ranksOnNode_ = 1;
};

// Ends the whole job at once for a fault no rank can mend: removes the temporary file of a
// save in progress, says "moxtally-report: " and what, and has every rank end with status 1.
[[noreturn]] void AbortJob(const std::string& what);

}  // namespace mox::mpi
