// Listings whose directories the walk has finished, kept for the next directories to be read,
// so that reading a tree reuses a few buffers instead of allocating two for every directory.
// Shared by the walk and the listing prefetcher's helper threads; a listing of a very large
// directory is not kept, so the pool's memory stays small.
#pragma once

#include <mutex>
#include <vector>

#include "DirectoryListing.h"

namespace mox {

class ListingPool {
 public:
  // An empty listing, with room from an earlier one when there is one.
  Listing Take() {
    std::lock_guard lock(mutex_);
    if (free_.empty()) return {};
    Listing listing = std::move(free_.back());
    free_.pop_back();
    return listing;
  }

  void Give(Listing&& listing) {
    if (listing.groups.capacity() > kMaxKeptSubdirectories ||
        listing.names.capacity() > kMaxKeptSubdirectories * 32)
      return;
    listing.Clear();
    std::lock_guard lock(mutex_);
    if (free_.size() < kMaxKept) free_.push_back(std::move(listing));
  }

 private:
  static constexpr size_t kMaxKept = 64;
  static constexpr size_t kMaxKeptSubdirectories = 1024;
  std::mutex mutex_;
  std::vector<Listing> free_;
};

}  // namespace mox
