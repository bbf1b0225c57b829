// The inputs a command line names, walked lazily: the entries of the
// directories on the walk's path held, and of a few more that other
// threads list ahead of it, in about the order it will enter them.
#include "script/file_list.h"

#include <algorithm>

#include "platform/rules/dos_errors.h"
#include "script/messages.h"

namespace script {
namespace {

using platform::host::NodeKind;

// Directories listed ahead of the walk and not yet entered, at most: their
// entries wait in memory.
constexpr std::size_t kMostListedAhead = 64;

ListedInput failure(std::string name, std::string reason, int exitCode) {
  ListedInput input;
  input.kind = ListedInput::Kind::failure;
  input.name = std::move(name);
  input.reason = std::move(reason);
  input.exitCode = exitCode;
  return input;
}

ListedInput input(ListedInput::Kind kind, std::string name) {
  ListedInput listed;
  listed.kind = kind;
  listed.name = std::move(name);
  return listed;
}

}  // namespace

FileList::FileList(std::vector<std::string> files, bool recursive, bool followLinks)
    : FileList(NameList(std::move(files)), recursive, followLinks) {}

FileList::FileList(NameList names, bool recursive, bool followLinks)
    : names_(std::move(names)),
      recursive_(recursive),
      followLinks_(followLinks),
      standardInputListed_(names_.listIsStandardInput()) {}

std::optional<ListedInput> FileList::next() {
  ListedInput input;
  if (!nextInto(input)) return std::nullopt;
  return input;
}

bool FileList::nextInto(ListedInput& into) {
  for (;;) {
    if (!open_.empty()) {
      if (nextInTree(into)) return true;
      continue;
    }
    const std::optional<NamedInput> named = names_.next();
    if (!named) return false;
    if (std::optional<ListedInput> listed = nextNamed(*named)) {
      into = std::move(*listed);
      return true;
    }
  }
}

// Lists a directory with no lock held, and makes the listings of the
// directories the walk may enter from it.
void FileList::listEntries(Listing& listing) const {
  listing.error = listing.directory->list(listing.entries, listing.identity);
  if (listing.error != 0 || !followLinks_) listing.identity = {};
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  listing.below.resize(listing.entries.size());
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    const platform::host::DirectoryEntry& entry = listing.entries[i];
    if (entry.target != NodeKind::directory || (entry.isLink && !followLinks_)) continue;
    auto below = std::make_shared<Listing>();
    below->directory = TreeDirectory::below(listing.directory, entry.name);
    below->place = listing.place;
    below->place.push_back(static_cast<std::uint32_t>(i));
    listing.below[i] = std::move(below);
  }
}

// Under the lock: the directories below a listing queued by their places.
void FileList::queueBelowLocked(const Listing& listing) {
  for (const std::shared_ptr<Listing>& below : listing.below) {
    if (!below) continue;
    queued_.push(below);
    ++toList_;
  }
}

bool FileList::listAhead() {
  // Nothing to do is found without the lock.
  if (toList_.load(std::memory_order_relaxed) == 0 ||
      listedAhead_.load(std::memory_order_relaxed) >= kMostListedAhead) {
    return false;
  }
  std::shared_ptr<Listing> listing;
  {
    const std::lock_guard lock(aheadMutex_);
    while (!queued_.empty() && queued_.top()->state != Listing::State::queued) queued_.pop();
    if (queued_.empty() || listedAhead_ >= kMostListedAhead) return false;
    listing = queued_.top();
    queued_.pop();
    listing->state = Listing::State::listing;
    ++listedAhead_;
    --toList_;
  }
  listEntries(*listing);
  const std::lock_guard lock(aheadMutex_);
  if (listing->passedOver) {
    listing->state = Listing::State::taken;  // the directories below it never queued
    --listedAhead_;
  } else {
    listing->state = Listing::State::listed;
    queueBelowLocked(*listing);
    if (awaitingListing_ > 0) aheadListed_.notify_all();
  }
  return true;
}

// The listing of a directory the walk enters now: its own, listed here
// unless another thread took it (then waited for).
FileList::Listing& FileList::listedNow(const std::shared_ptr<Listing>& listing) {
  std::unique_lock lock(aheadMutex_);
  if (listing->state == Listing::State::queued) {
    listing->state = Listing::State::taken;
    --toList_;
    lock.unlock();
    listEntries(*listing);
    lock.lock();
    queueBelowLocked(*listing);
    return *listing;
  }
  ++awaitingListing_;
  while (listing->state != Listing::State::listed) aheadListed_.wait(lock);
  --awaitingListing_;
  listing->state = Listing::State::taken;
  --listedAhead_;
  return *listing;
}

// Under the lock: the directories below one the walk passes over are
// neither listed nor waited for, nor those below them; one being listed
// is dropped once it is, its own never queued.
void FileList::passOverLocked(Listing& listing) {
  if (listing.state == Listing::State::listing || listing.state == Listing::State::listed) --listedAhead_;
  listing.state = Listing::State::taken;
  for (const std::shared_ptr<Listing>& below : listing.below) {
    if (!below) continue;
    switch (below->state) {
      case Listing::State::queued:
        below->state = Listing::State::taken;
        --toList_;
        break;
      case Listing::State::listing: below->passedOver = true; break;
      case Listing::State::listed: passOverLocked(*below); break;
      case Listing::State::taken: break;
    }
  }
}

// A directory that cannot be listed is a failure; one that can is walked,
// unless links led to it once already.
std::optional<ListedInput> FileList::enter(Listing& listing) {
  const std::string& path = listing.directory->path();
  if (const std::uint16_t error = listing.error) {
    if (error == platform::kFileNotFound) return failure(path, "no such file", 2);  // gone since it was listed
    return failure(path, "cannot list: " + std::string(errorText(error)), 3);
  }
  if (followLinks_ && !walked_.insert(listing.identity).second) {
    const std::lock_guard lock(aheadMutex_);
    passOverLocked(listing);
    return std::nullopt;
  }
  open_.push_back({std::move(listing.directory), std::move(listing.entries), std::move(listing.below), 0});
  return std::nullopt;
}

bool FileList::nextInTree(ListedInput& into) {
  Directory& directory = open_.back();
  if (directory.nextEntry == directory.entries.size()) {
    open_.pop_back();
    return false;
  }
  const std::size_t index = directory.nextEntry++;
  const platform::host::DirectoryEntry& entry = directory.entries[index];
  if (entry.isLink && !followLinks_) return false;
  if (entry.target == NodeKind::regularFile) {
    into.kind = ListedInput::Kind::inTree;
    directory.directory->writePathOf(entry.name, into.name);
    into.reason.clear();
    into.exitCode = 0;
    into.directory = directory.directory;
    into.entry.assign(entry.name);
    return true;
  }
  if (entry.target != NodeKind::directory) return false;
  const std::shared_ptr<Listing> below = std::move(directory.below[index]);
  std::optional<ListedInput> failed = enter(listedNow(below));
  if (!failed) return false;
  into = std::move(*failed);
  return true;
}

std::optional<ListedInput> FileList::nextNamed(const NamedInput& named) {
  const std::string& file = named.name;
  if (named.origin == NamedInput::Origin::listFailure) {
    return failure(file, named.reason, named.exitCode);
  }
  if (file == "-") {
    if (standardInputListed_) return failure(file, "standard input is read once, already", 2);
    standardInputListed_ = true;
    return input(ListedInput::Kind::standardInput, file);
  }
  if (recursive_ && platform::host::isDirectory(file)) {
    walked_.clear();
    const auto top = std::make_shared<Listing>();
    top->directory = TreeDirectory::top(file, followLinks_);
    return enter(listedNow(top));
  }
  if (named.origin == NamedInput::Origin::list) return nextListed(file);
  return input(ListedInput::Kind::named, file);
}

// A listed name is opened only while it is a regular file, so that a
// FIFO put there since never holds the count up.
std::optional<ListedInput> FileList::nextListed(const std::string& name) {
  switch (platform::host::pathKind(name)) {
    case platform::host::PathKind::missing: return failure(name, "no such file", 2);
    case platform::host::PathKind::other: return failure(name, "not a regular file", 2);
    case platform::host::PathKind::stream:
      report(name, "a FIFO or device in the list, passed over", 0);
      return std::nullopt;
    case platform::host::PathKind::unreachable:
    case platform::host::PathKind::regularFile: break;
  }
  return input(ListedInput::Kind::inTree, name);
}

}  // namespace script
