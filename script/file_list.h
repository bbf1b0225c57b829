// The inputs a command line names, in order: each FILE as typed, and with
// --recursive every regular file under each directory named, found as the
// walk goes, so that a tree of any size costs a few directories' entries at
// a time. Other threads may list the directories the walk will reach next
// while it goes on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "platform/host.h"
#include "script/name_list.h"
#include "script/tree_directories.h"

namespace script {

struct ListedInput {
  enum class Kind {
    named,          // a FILE as typed: a regular file or a stream, links followed
    inTree,         // a regular file found in a tree or a list: opened only if it still is one
    standardInput,  // "-"
    failure,        // nothing to count: `reason` and `exitCode` say why
  };
  Kind kind = Kind::named;
  std::string name;  // as typed, or the directory's name, "/" and the entry's
  std::string reason;
  int exitCode = 0;
  std::shared_ptr<TreeDirectory> directory;  // inTree of a tree: where it lies, opened there by
  std::string entry;                         // this name
};

class FileList {
 public:
  // With `recursive`, a FILE that names a directory (after links) stands
  // for the regular files under it; without, it is a FILE like any other.
  // With `followLinks` too, links inside trees are followed.
  FileList(std::vector<std::string> files, bool recursive, bool followLinks = false);
  FileList(NameList names, bool recursive, bool followLinks = false);

  // The next input, or none after the last. In a tree: its entries sorted
  // by their bytes, each directory's files at its place among them; FIFOs,
  // sockets, devices and links that lead nowhere are passed over, and so
  // is every link unless links are followed: then a link to a regular file
  // counts as that file and one to a directory is walked, each directory
  // of a FILE's tree once (one met again is passed over, so no loop
  // forms). A directory that cannot be listed is a failure in its place. A
  // second "-" is a failure: standard input is read once. A name from a
  // list is taken as a FILE is, but a FIFO or device is passed over with a
  // warning, as nothing may wait on a writer.
  std::optional<ListedInput> next();
  // The same into `into`, whose space a tree's file reuses: false after the
  // last. One thread at a time calls next or nextInto.
  bool nextInto(ListedInput& into);

  // Lists one of the directories the walk will enter soon, so that the walk
  // finds its entries ready: false when none is to be listed now (nothing
  // queued, or enough listed ahead already). Any thread, beside the walk.
  bool listAhead();

  // One FILE, not walked as a tree: never more than one input.
  bool holdsAtMostOne() const { return names_.holdsAtMostOne() && !recursive_; }

 private:
  // A directory's entries, sorted, listed by the walk or ahead of it, and
  // the listings of the directories below it, made with it.
  struct Listing {
    enum class State { queued, listing, listed, taken };
    std::shared_ptr<TreeDirectory> directory;
    State state = State::queued;  // under aheadMutex_
    bool passedOver = false;      // under aheadMutex_: met while listed, the walk will not enter it
    std::vector<platform::host::DirectoryEntry> entries;
    std::vector<std::shared_ptr<Listing>> below;  // by entry: the directories the walk enters from it
    std::vector<std::uint32_t> place;             // the entries down to it: in the walk's order as they compare
    platform::host::FileIdentity identity;
    std::uint16_t error = 0;
  };
  struct Directory {
    std::shared_ptr<TreeDirectory> directory;
    std::vector<platform::host::DirectoryEntry> entries;  // sorted
    std::vector<std::shared_ptr<Listing>> below;          // by entry: the directories it enters
    std::size_t nextEntry = 0;
  };

  void listEntries(Listing& listing) const;
  void queueBelowLocked(const Listing& listing);
  Listing& listedNow(const std::shared_ptr<Listing>& listing);
  void passOverLocked(Listing& listing);
  std::optional<ListedInput> enter(Listing& listing);
  bool nextInTree(ListedInput& into);
  std::optional<ListedInput> nextNamed(const NamedInput& named);
  std::optional<ListedInput> nextListed(const std::string& name);

  NameList names_;
  bool recursive_;
  bool followLinks_;
  bool standardInputListed_ = false;
  std::vector<Directory> open_;                         // the walk's path from the named directory down
  std::set<platform::host::FileIdentity> walked_;  // the directories of this FILE's tree, links followed

  std::mutex aheadMutex_;
  std::condition_variable aheadListed_;
  // Listings ahead of the walk, the first it will enter on top.
  struct EnteredLater {
    bool operator()(const std::shared_ptr<Listing>& a, const std::shared_ptr<Listing>& b) const {
      return a->place > b->place;
    }
  };
  std::priority_queue<std::shared_ptr<Listing>, std::vector<std::shared_ptr<Listing>>, EnteredLater> queued_;
  // Changed under the lock, read without it too.
  std::atomic<std::size_t> toList_{0};       // queued, neither listed nor taken
  std::atomic<std::size_t> listedAhead_{0};  // listing or listed, not yet entered
  int awaitingListing_ = 0;                  // the walk waits for a listing in progress
};

}  // namespace script
