// One rank's messages to the other ranks of the job, on a communicator of the job's own: each
// send goes out at once without waiting (its bytes kept until MPI is done with them), and
// receiving takes whatever has come, from any rank, without waiting either, so a rank that
// lists directories answers the others between two of them.
//
// A message is a tag (what it is, below) and bytes. Bytes of any length go out: more than
// one MPI message holds are sent in pieces, which the receiver puts together again before it
// hands the message on (messages from one rank arrive in the order it sent them).
#pragma once

#include <mpi.h>

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace mox::mpi {

enum class Tag : int {
  Start = 1,  // rank 0 to the others: walk this tree (Job.h)
  End,        // rank 0 to the others: the program ends
  Steal,      // an idle rank asks another for work
  Give,       // the answer: directories to list, or none
  Batch,      // directories listed, to rank 0
  Token,      // the termination token, from rank to rank in a ring
  Done,       // rank 0 to the others: the walk is over
  Finished,   // the others to rank 0: all my batches are sent, this many
  Fault,      // the others to rank 0: this rank cannot go on
};

struct Message {
  int source = 0;
  Tag tag = Tag::Start;
  std::string bytes;
};

class Messenger {
 public:
  explicit Messenger(MPI_Comm comm);
  Messenger(const Messenger&) = delete;
  Messenger& operator=(const Messenger&) = delete;
  ~Messenger();

  int Rank() const { return rank_; }
  int Size() const { return size_; }
  MPI_Comm Communicator() const { return comm_; }

  void Send(int to, Tag tag, std::string bytes = {});
  // Takes one message that has come whole; false when none has.
  bool Receive(Message& message);
  // True once every send of tag (of any tag when none is given) has left this rank's hands.
  bool Delivered(const Tag* tag = nullptr);
  bool Delivered(Tag tag) { return Delivered(&tag); }

 private:
  struct Outgoing {
    MPI_Request request;
    Tag tag;
    std::string bytes;
  };

  MPI_Comm comm_;
  int rank_ = 0;
  int size_ = 1;
  std::list<Outgoing> outgoing_;      // elements never move while MPI reads them
  std::map<int, std::string> parts_;  // by source: the pieces of a message come so far
};

}  // namespace mox::mpi
