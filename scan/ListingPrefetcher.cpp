// Helper threads that read directory listings ahead of the walk; see ListingPrefetcher.h.
#include "ListingPrefetcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace mox {
namespace {

// Listings read ahead but not yet taken by the walk, at most.
constexpr size_t kMaxHeldListings = 1024;

}  // namespace

enum class JobState { Pending, Running, Done, Claimed };

struct ListingPrefetcher::Job {
  std::vector<std::uint32_t> key;  // depth-first position: child indexes from the root
  std::string path;                // absolute, ends in '/'
  std::uint64_t inode = 0;
  JobState state = JobState::Pending;
  bool abandoned = false;
  Result result;
};

bool ListingPrefetcher::KeyLess::operator()(const Job* a, const Job* b) const {
  return a->key < b->key;
}

ListingPrefetcher::ListingPrefetcher(unsigned helperThreads, dev_t device, const MaskMatcher& masks)
    : device_(device), masks_(masks) {
  helpers_.reserve(helperThreads);
  for (unsigned i = 0; i < helperThreads; ++i) helpers_.emplace_back([this] { HelperLoop(); });
}

ListingPrefetcher::~ListingPrefetcher() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (Job* job : pending_) job->state = JobState::Claimed;
    pending_.clear();
  }
  workReady_.notify_all();
  for (auto& helper : helpers_) helper.join();
}

void ListingPrefetcher::ScheduleChildren(const std::vector<std::uint32_t>& parentKey,
                                         const std::string& directoryPath, const Listing& listing,
                                         std::deque<ScheduledChild>& children,
                                         std::uint32_t& nextUnscheduled) {
  std::lock_guard lock(mutex_);
  ScheduleLocked(parentKey, directoryPath, listing, children, nextUnscheduled);
}

void ListingPrefetcher::ScheduleLocked(const std::vector<std::uint32_t>& parentKey,
                                       const std::string& directoryPath, const Listing& listing,
                                       std::deque<ScheduledChild>& children,
                                       std::uint32_t& nextUnscheduled) {
  const auto count = static_cast<std::uint32_t>(listing.entries.size());
  bool added = false;
  while (children.size() < kWindow && nextUnscheduled < count) {
    const std::uint32_t index = nextUnscheduled++;
    const ListingEntry& entry = listing.entries[index];
    if (!entry.isDirectory) continue;
    if (directoryPath.size() + entry.nameLength + 1 >= kMaxPathLength) {
      nextUnscheduled = count;  // every deeper path is longer still: the walk reads them
      break;
    }
    auto job = std::make_shared<Job>();
    job->key.reserve(parentKey.size() + 1);
    job->key = parentKey;
    job->key.push_back(index);
    job->path.reserve(directoryPath.size() + entry.nameLength + 1);
    job->path.append(directoryPath).append(listing.Name(entry)).push_back('/');
    job->inode = entry.inode;
    pending_.insert(job.get());
    children.push_back({index, std::move(job)});
    added = true;
  }
  if (added) workReady_.notify_all();
}

ListingPrefetcher::Result ListingPrefetcher::Take(const JobPtr& job) {
  std::unique_lock lock(mutex_);
  switch (job->state) {
    case JobState::Pending:
      pending_.erase(job.get());
      job->state = JobState::Claimed;
      return {};
    case JobState::Running:
      jobDone_.wait(lock, [&] { return job->state == JobState::Done; });
      [[fallthrough]];
    case JobState::Done: {
      job->state = JobState::Claimed;
      --held_;
      workReady_.notify_one();
      return std::move(job->result);
    }
    case JobState::Claimed:
      break;
  }
  return {};
}

void ListingPrefetcher::Discard(const JobPtr& job) {
  std::lock_guard lock(mutex_);
  switch (job->state) {
    case JobState::Pending:
      pending_.erase(job.get());
      job->state = JobState::Claimed;
      break;
    case JobState::Running:
      job->abandoned = true;
      break;
    case JobState::Done:
      job->state = JobState::Claimed;
      job->result = {};
      --held_;
      workReady_.notify_one();
      break;
    case JobState::Claimed:
      break;
  }
}

void ListingPrefetcher::HelperLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    workReady_.wait(lock,
                    [&] { return stopping_ || (!pending_.empty() && held_ < kMaxHeldListings); });
    if (stopping_) return;
    Job* job = *pending_.begin();
    pending_.erase(pending_.begin());
    job->state = JobState::Running;
    ++held_;
    lock.unlock();
    Read(*job);
    lock.lock();
    if (job->result.ready && job->result.outcome == ReadOutcome::Read && !job->abandoned)
      ScheduleLocked(job->key, job->path, job->result.listing, job->result.children,
                     job->result.nextUnscheduled);
    job->state = JobState::Done;
    if (job->abandoned) {
      job->state = JobState::Claimed;
      job->result = {};
      --held_;
    }
    jobDone_.notify_all();
  }
}

void ListingPrefetcher::Read(Job& job) {
  // Opened by path without its trailing '/', so a symbolic link put in its place is refused.
  const std::string path = job.path.substr(0, job.path.size() - 1);
  const int fd = OpenDirectoryAt(AT_FDCWD, path.c_str());
  if (fd < 0) return;  // not ready: the walk opens it relative to its parent and decides
  if (IsDirectory(fd, device_, job.inode)) {
    job.result.outcome = ReadListing(fd, device_, masks_, job.result.listing);
    job.result.ready = job.result.outcome == ReadOutcome::Read;
  }
  close(fd);
}

}  // namespace mox
