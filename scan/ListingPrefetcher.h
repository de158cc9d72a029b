// Reads directory listings ahead of the walk on helper threads.
//
// The walk stays the only owner of sums, lines and progress; helpers only turn directories
// into Listings. Each job names a directory by its absolute path and its inode (from the
// parent's listing) and carries its position in the walk's depth-first order, as the list of
// child indexes from the root. Helpers always take the pending job the walk will need
// soonest, and, when a listing is read, schedule the first few of its subdirectories in turn,
// so the helpers stay ahead of the walk along its own path. The number of listings read but
// not yet taken is capped, so memory stays bounded on any tree.
//
// The walk asks for a job's listing with Take(): a finished job hands over its listing, a
// running one is waited for, and a job no helper has started yet is withdrawn (the walk then
// reads the directory itself, which is always correct). A helper that finds a directory
// changed (another inode at the path) reports it unread, and the walk reads it itself.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DirectoryListing.h"

namespace mox {

class ListingPrefetcher {
 public:
  struct Job;
  using JobPtr = std::shared_ptr<Job>;
  // A subdirectory scheduled for reading: its index in the parent's listing and its job.
  struct ScheduledChild {
    std::uint32_t entryIndex;
    JobPtr job;
  };
  // What Take() hands over.
  struct Result {
    bool ready = false;  // false: read the directory yourself
    ReadOutcome outcome = ReadOutcome::Read;
    Listing listing;
    std::deque<ScheduledChild> children;  // subdirectories already scheduled, in order
    std::uint32_t nextUnscheduled = 0;    // first listing index not yet considered
  };

  ListingPrefetcher(unsigned helperThreads, dev_t device, const MaskMatcher& masks);
  ~ListingPrefetcher();
  ListingPrefetcher(const ListingPrefetcher&) = delete;
  ListingPrefetcher& operator=(const ListingPrefetcher&) = delete;

  // Schedules the subdirectories of a directory the walk holds the listing of, from listing
  // index *nextUnscheduled on, until `children` holds kWindow jobs. directoryPath ends in '/'.
  void ScheduleChildren(const std::vector<std::uint32_t>& parentKey,
                        const std::string& directoryPath, const Listing& listing,
                        std::deque<ScheduledChild>& children, std::uint32_t& nextUnscheduled);

  Result Take(const JobPtr& job);
  void Discard(const JobPtr& job);

  // How many subdirectories of one directory are scheduled ahead at a time.
  static constexpr size_t kWindow = 32;
  // Paths at least this long are left to the walk, which opens them relative to its parent.
  static constexpr size_t kMaxPathLength = 4000;

 private:
  void HelperLoop();
  void Read(Job& job);
  void ScheduleLocked(const std::vector<std::uint32_t>& parentKey, const std::string& directoryPath,
                      const Listing& listing, std::deque<ScheduledChild>& children,
                      std::uint32_t& nextUnscheduled);

  struct KeyLess {
    bool operator()(const Job* a, const Job* b) const;
  };

  const dev_t device_;
  const MaskMatcher masks_;
  std::mutex mutex_;
  std::condition_variable workReady_;  // helpers wait here for work or room
  std::condition_variable jobDone_;    // the walk waits here for a running job
  std::set<Job*, KeyLess> pending_;
  size_t held_ = 0;  // listings running or read and not yet taken
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};

}  // namespace mox
