// The MPI job; see Job.h.
#include "Job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "ListedDirectory.h"
#include "PendingDirectories.h"
#include "RankWalk.h"
#include "WalkReplay.h"
#include "files/SaveInterruption.h"

namespace mox::mpi {
namespace {

using namespace std::chrono_literals;

// The order of the writes is the format: nothing in the bytes names a field, so ReadSetup must
// take the same fields in the same order and with the same types. The masks go without a count,
// since the reader fills as many as its own WalkSetup holds; the excluded patterns vary in number
// and are counted first.
std::string SetupBytes(const WalkSetup& setup) {
  std::string bytes;
  WireWriter write(bytes);
  write.Text(setup.root);
  write.Number(setup.rootInode);
  write.Number(setup.rootDevice);
  write.Number(setup.threads);
  for (const std::string& mask : setup.masks) write.Text(mask);
  write.Byte(setup.counting.linksOnce ? 1 : 0);
  write.Byte(setup.counting.allocatedBytes ? 1 : 0);
  write.Byte(setup.keepFiles ? 1 : 0);
  write.Number(setup.excluded.size());
  for (const std::string& pattern : setup.excluded) write.Text(pattern);
  return bytes;
}

// Needs a fresh setup, because the patterns are appended to whatever is there. False when the
// bytes run out early, when some are left over, or when the root is empty.
bool ReadSetup(std::string_view bytes, WalkSetup& setup) {
  WireReader read(bytes);
  setup.root = read.Text();
  setup.rootInode = read.Number();
  setup.rootDevice = read.Number();
  setup.threads = static_cast<unsigned>(read.Number());
  for (std::string& mask : setup.masks) mask = read.Text();
  setup.counting.linksOnce = read.Byte() != 0;
  setup.counting.allocatedBytes = read.Byte() != 0;
  setup.keepFiles = read.Byte() != 0;
  // The count comes from the message, so the loop also ends at the first failed read: a damaged
  // count cannot keep it appending.
  for (std::uint64_t patterns = read.Number(); patterns > 0 && read.Ok(); --patterns)
    setup.excluded.emplace_back(read.Text());
  return read.Ok() && read.AtEnd() && !setup.root.empty();
}

// What a rank found at the root's path, gathered on rank 0 before a walk.
struct RootCheck {
  int error = 0;  // an errno; kOtherDirectory: a directory, but not rank 0's
  char host[MPI_MAX_PROCESSOR_NAME] = {};
};
// Errno values are positive, so -1 cannot be taken for one, nor for the 0 of a root that was
// found.
constexpr int kOtherDirectory = -1;

// The root as the other ranks open it: their working directory may not be rank 0's.
std::string AbsolutePath(const std::string& root) {
  // The root must not be empty, as front() reads its first character.
  if (root.front() == '/') return root;
  std::vector<char> directory(4096);
  // ERANGE means the buffer is too small: it grows from 4096 to 8192 bytes and so on. After
  // another failure the root goes out as given, and each rank's check of the inode decides whether
  // it leads to the same directory.
  while (!getcwd(directory.data(), directory.size())) {
    if (errno != ERANGE) return root;
    directory.resize(directory.size() * 2);
  }
  std::string path = directory.data();
  // Only the working directory "/" ends in a slash already: "/" and "data/" give "/data/", while
  // "/home" and "data/" give "/home/data/".
  if (path.back() != '/') path.push_back('/');
  return path + root;
}

// Rank 0's collector: every directory listed goes to the replay, which goes as far as it can.
class ReplayCollector final : public RankWalk::Collector {
 public:
  explicit ReplayCollector(WalkReplay& replay) : replay_(replay) {}

  void Listed(std::string_view batch) override {
    // Once the walk must stop, later batches are dropped unread, so the state that stopped it is
    // not overwritten.
    if (MustStop()) return;
    try {
      // The replay advances once for the whole batch, after its directories are added. A batch
      // that does not split cleanly counts as damage and is not replayed further.
      const bool whole = SplitBatch(
          batch, [this](DirectoryId id, std::string_view bytes) { replay_.Add(id, bytes); });
      state_ = whole ? replay_.Advance() : WalkReplay::State::Damaged;
    } catch (const std::bad_alloc&) {
      // Kept as a flag instead of thrown through RankWalk; Walk throws it again once Run has
      // returned.
      outOfMemory_ = true;
    }
  }
  void Fault(int, RankFault fault) override {
    (fault == RankFault::OutOfMemory ? outOfMemory_ : damaged_) = true;
  }
  // Finished is not among these states: it is the normal end, which Walk tells apart from an early
  // stop afterwards.
  bool MustStop() override {
    return outOfMemory_ || damaged_ || state_ == WalkReplay::State::Stopped ||
           state_ == WalkReplay::State::Damaged;
  }

  bool OutOfMemory() const { return outOfMemory_; }
  bool Damaged() const { return damaged_ || state_ == WalkReplay::State::Damaged; }
  WalkReplay::State State() const { return state_; }

 private:
  WalkReplay& replay_;
  WalkReplay::State state_ = WalkReplay::State::Waiting;
  bool outOfMemory_ = false;
  bool damaged_ = false;
};

// Waits, sleeping a little longer each time up to 10 ms, for the next message.
Message NextMessage(Messenger& messenger) {
  Message message;
  // The pauses run 50, 100, 200 and so on to 6400 microseconds, then stay at 10 ms, so a rank that
  // waits long for work uses little processor time.
  auto sleep = std::chrono::microseconds(50);
  while (!messenger.Receive(message)) {
    std::this_thread::sleep_for(sleep);
    sleep = std::min<std::chrono::microseconds>(sleep * 2, 10ms);
  }
  return message;
}

// Tells the other ranks to walk, and hears what each found at the root's path: 0 when every
// rank has rank 0's root, else the errno to end the walk with (having said which rank).
int StartOthers(Messenger& messenger, const WalkSetup& setup) {
  // Start, the gather and the broadcast must come in this order, as Serve answers them in the same
  // one; a collective call left out on either side would leave the other waiting.
  const std::string bytes = SetupBytes(setup);
  for (int rank = 1; rank < messenger.Size(); ++rank) messenger.Send(rank, Tag::Start, bytes);
  // A gather takes a part from rank 0 too. This one stays zeroed, and the loop below starts at
  // rank 1.
  RootCheck mine;
  std::vector<RootCheck> checks(static_cast<size_t>(messenger.Size()));
  MPI_Gather(&mine, sizeof mine, MPI_BYTE, checks.data(), sizeof mine, MPI_BYTE, 0,
             messenger.Communicator());
  int error = 0;
  // Ends at the first rank with an error, so only that one is named even if several failed.
  for (size_t rank = 1; rank < checks.size() && error == 0; ++rank) {
    const RootCheck& check = checks[rank];
    if (check.error == 0) continue;
    const std::string host(check.host, strnlen(check.host, sizeof check.host));
    if (check.error == kOtherDirectory) {
      std::fprintf(stderr,
                   "moxtally-report: rank %zu (%s) finds another directory at %s than rank 0: "
                   "every rank needs the same tree at the same path\n",
                   rank, host.c_str(), setup.root.c_str());
      // kOtherDirectory is no errno, and the caller hands this value on as one.
      error = ESTALE;
    } else {
      std::fprintf(stderr, "moxtally-report: rank %zu (%s) cannot read %s: %s\n", rank,
                   host.c_str(), setup.root.c_str(), std::strerror(check.error));
      error = check.error;
    }
  }
  // Sent on success as well: the other ranks start walking only after they have received a 0 here.
  MPI_Bcast(&error, 1, MPI_INT, 0, messenger.Communicator());
  return error;
}

}  // namespace

Job::Job(MPI_Comm control, MPI_Comm walk) : control_(control), walk_(walk) {
  MPI_Comm node;
  // Groups the ranks that can share memory, which are those on one node. The call is collective,
  // hence the rule that every rank makes its Job at the same time.
  MPI_Comm_split_type(control, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL, &node);
  MPI_Comm_size(node, &ranksOnNode_);
  MPI_Comm_free(&node);
}

unsigned Job::Threads(unsigned threads) const {
  if (threads != 0) return threads;
  // With 16 threads by default and 4 ranks on the node, each rank gets 4. With 4 threads and 8
  // ranks the division gives 0, which is raised to 1.
  return std::max(1u, DefaultScanThreads() / static_cast<unsigned>(std::max(ranksOnNode_, 1)));
}

ScanTotals Job::Walk(const std::string& root, ReportSink& report, const ScanOptions& options) {
  // Declared outside the try so that the count outlives a std::bad_alloc. It is set after Run, so
  // a failure before that reports 0 directories.
  std::uint64_t directories = 0;
  try {
    WalkReplay replay(root, report, options);
    WalkSetup setup;
    setup.masks = options.masks;
    setup.counting = options.counting;
    if (options.excluded) setup.excluded = options.excluded->Patterns();
    setup.keepFiles = options.files != nullptr;
    setup.threads = options.threads;

    // The root, as the engine's walk opens and lists it.
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    Listing listing;
    if (fd < 0 || fstat(fd, &st) != 0 ||
        ReadListing(fd, MaskMatcher(setup.masks), setup.counting, listing, nullptr, setup.keepFiles,
                    options.excluded) != ReadOutcome::Read) {
      // Saved before close, which may change errno.
      const int error = errno;
      if (fd >= 0) close(fd);
      replay.RootUnreadable(error);
      return replay.Totals();
    }
    setup.root = AbsolutePath(root);
    setup.rootInode = static_cast<std::uint64_t>(st.st_ino);
    setup.rootDevice = static_cast<std::uint64_t>(st.st_dev);
    const DeviceTranslation devices(st.st_dev, setup.rootDevice);
    // The root takes FirstId(0) and its subdirectories the ids after it. With 3 subdirectories
    // these are FirstId(0) + 1 to + 3, and the walk below is given + 4 as its next id.
    const DirectoryId firstChild = FirstId(0) + 1;
    std::string rootBytes;
    AppendDirectory(rootBytes, FirstId(0), DirectoryOutcome::Read, &listing, firstChild, devices);
    PendingDirectories pending(fd, root, setup.rootInode, st.st_dev);
    pending.AddRootChildren(listing, firstChild);
    ReplayCollector collector(replay);
    RankWalk walk(walk_, pending, setup, devices, firstChild + listing.SubdirectoryCount(),
                  Threads(setup.threads), &collector);

    // A job of one rank has nobody to tell and walks alone.
    if (control_.Size() > 1) {
      if (const int error = StartOthers(control_, setup); error != 0) {
        replay.RootUnreadable(error);
        return replay.Totals();
      }
    }
    // The root was encoded as a batch of one directory; splitting it takes off the id and leaves
    // the bytes RootRead wants. This waits until the other ranks have agreed, because a refusal
    // reports the root as unreadable instead.
    SplitBatch(rootBytes, [&](DirectoryId, std::string_view bytes) {
      replay.RootRead(setup.rootDevice, std::string(bytes));
    });
    collector.Listed({});  // the root's own files
    walk.Run();
    directories = replay.Totals().directories;
    if (collector.Damaged()) AbortJob("a rank's message was damaged; nothing written");
    // Caught just below, so running out of memory gives the same totals wherever it happened.
    if (collector.OutOfMemory()) throw std::bad_alloc();
    if (collector.State() != WalkReplay::State::Finished &&
        collector.State() != WalkReplay::State::Stopped)
      AbortJob("the ranks ended their walk before every directory was listed; nothing written");
    return replay.Totals();
  } catch (const std::bad_alloc&) {
  }
  ScanTotals totals;
  totals.stopped = totals.outOfMemory = true;
  totals.directories = directories;
  return totals;
}

void Job::End() {
  for (int rank = 1; rank < control_.Size(); ++rank) control_.Send(rank, Tag::End);
  while (!control_.Delivered()) std::this_thread::sleep_for(100us);
}

void Job::Serve() {
  for (;;) {
    const Message message = NextMessage(control_);
    if (message.tag == Tag::End) return;
    WalkSetup setup;
    if (message.tag != Tag::Start || !ReadSetup(message.bytes, setup))
      AbortJob("a rank's message was damaged; nothing written");

    RootCheck mine;
    int hostLength = 0;
    MPI_Get_processor_name(mine.host, &hostLength);
    const int fd = open(setup.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    // A failure must not be sent as 0, which rank 0 reads as success, hence EIO as a fallback.
    // Only the inode is compared: the device number may differ between nodes, and is translated
    // for the walk below.
    if (fd < 0 || fstat(fd, &st) != 0)
      mine.error = errno != 0 ? errno : EIO;
    else if (static_cast<std::uint64_t>(st.st_ino) != setup.rootInode)
      mine.error = kOtherDirectory;
    // A rank that failed takes part too, since rank 0 waits for every rank's answer.
    MPI_Gather(&mine, sizeof mine, MPI_BYTE, nullptr, 0, MPI_BYTE, 0, control_.Communicator());
    int error = 0;
    MPI_Bcast(&error, 1, MPI_INT, 0, control_.Communicator());
    // The error may be another rank's, so this one may hold an open root to close before it waits
    // for the next message.
    if (error != 0) {
      if (fd >= 0) close(fd);
      continue;
    }
    PendingDirectories pending(fd, setup.root, setup.rootInode, st.st_dev);
    RankWalk walk(walk_, pending, setup, DeviceTranslation(st.st_dev, setup.rootDevice),
                  FirstId(walk_.Rank()), Threads(setup.threads), nullptr);
    walk.Run();
  }
}

void AbortJob(const std::string& what) {
  // Comes before MPI_Abort, which may end the process and leave a named temporary file behind.
  files::AbandonSaves(SIGTERM);
  std::fprintf(stderr, "moxtally-report: %s\n", what.c_str());
  MPI_Abort(MPI_COMM_WORLD, 1);
  _exit(1);
}

}  // namespace mox::mpi
