// The directories of tree walks, opened relative to each other and held a
// few at a time, with the descriptors the walk's files take counted so
// that an open finding none free knows whether one will come.
#include "script/tree_directories.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "platform/rules/dos_errors.h"

namespace script {

using platform::host::DirectoryHandle;
using platform::host::kNoDirectory;

// Directories no caller uses stay open, for their next file or the next
// directory below them, up to this many; then the least recently used is
// closed. As many as the walk lists ahead of itself, so that a directory
// listed ahead is still open when its files are counted (with 16, most
// directories of /usr/share were opened twice).
constexpr std::size_t kMostIdle = 64;
// How often an open that finds no descriptor free, while the walk holds
// none, tries again before it gives up.
constexpr int kMostForeignTries = 1000;
// The users of a directory being closed: nobody joins it meanwhile.
constexpr int kClosing = -1;

class HeldDirectories {
 public:
  // The directory's handle, opened when it is not held (from its parent,
  // itself held for the while): in use until letGo.
  std::uint16_t use(TreeDirectory& directory, DirectoryHandle& handle) {
    if (joinOpen(directory, handle)) return 0;
    {
      const std::lock_guard lock(mutex_);
      if (directory.handle_ != kNoDirectory) return takeLocked(directory, handle);
    }
    DirectoryHandle parent = kNoDirectory;
    if (directory.parent_) {
      if (const std::uint16_t error = use(*directory.parent_, parent)) return error;
    }
    DirectoryHandle opened = kNoDirectory;
    const bool followLink = !directory.parent_ || directory.followLinks_;
    const std::uint16_t error =
        withoutIdle([&] { return platform::host::openDirectory(parent, directory.name_, followLink, opened); });
    if (error == 0) {
      const std::lock_guard lock(mutex_);
      if (directory.handle_ == kNoDirectory) {
        directory.handle_ = opened;
      } else {
        platform::host::closeDirectory(opened);  // another thread opened it meanwhile
      }
      takeLocked(directory, handle);
    }
    // Let go only now: until the new one is in use, the walk holds it.
    if (directory.parent_) letGo(*directory.parent_);
    return error;
  }

  // Runs `open`, and once more when it found no descriptor free and
  // closing the idle directories (those above the one in use among them)
  // makes some.
  template <typename Open>
  std::uint16_t withoutIdle(const Open& open) {
    const std::uint16_t error = open();
    if (error != platform::kTooManyOpenFiles) return error;
    {
      const std::lock_guard lock(mutex_);
      if (idle_.empty()) return error;
      while (closeIdleLocked()) {
      }
    }
    return open();
  }

  // Ends a use without the lock, unless it was the directory's last: then
  // it joins the idle ones, if it is not among them already.
  void letGo(TreeDirectory& directory) {
    noteFree();
    directory.usedSinceIdle_.store(true, std::memory_order_relaxed);
    if (directory.users_.fetch_sub(1) == 1 && !directory.listedIdle_) {
      const std::lock_guard lock(mutex_);
      if (directory.users_ == 0 && directory.handle_ != kNoDirectory && !directory.listedIdle_) {
        directory.listedIdle_ = true;
        directory.usedSinceIdle_.store(false, std::memory_order_relaxed);
        idle_.push_back(&directory);
        if (idle_.size() > kMostIdle) closeIdleLocked();
      }
    }
    --users_;
    // Counted again once it is idle: an open that saw it held waits for this.
    noteFree();
    wakeWaiters();
  }

  // Runs `open` (0 or an error number) until it finds a descriptor free.
  // From the first time the descriptors run out on, one open at a time
  // (so that openers cannot keep each other from the last few): idle
  // directories are closed for it, and while others hold what the walk
  // opened it waits for them to let something go. Only when nothing else
  // is held, and closing the idle ones did not help, is "too many open
  // files" the answer.
  template <typename Open>
  std::uint16_t whenFree(const Open& open) {
    if (!scarce_.load()) {
      const std::uint16_t error = open();
      if (error != platform::kTooManyOpenFiles) return error;
      scarce_.store(true);
    }
    const std::lock_guard one(opening_);
    int foreignTries = 0;
    for (bool closedIdle = false;;) {
      const std::uint64_t seen = frees_.load() - ownFrees;
      const std::uint16_t error = open();
      if (error != platform::kTooManyOpenFiles) return error;
      std::unique_lock lock(mutex_);
      if (!closedIdle && !idle_.empty()) {
        while (closeIdleLocked()) {
        }
        closedIdle = true;
        continue;
      }
      // Held counts first: what let go of the last one counted itself free before.
      const bool othersHold = filesOpen_.load() > 0 || users_ > 0;
      if (frees_.load() - ownFrees != seen) {  // someone else let go meanwhile
        closedIdle = false;
        continue;
      }
      if (!othersHold) {
        // The system's own library takes a descriptor for a moment too (a
        // thread's first allocation reads the processor count): only one
        // that stays taken is the answer.
        if (++foreignTries == kMostForeignTries) return error;
        closedIdle = false;
        lock.unlock();
        std::this_thread::yield();
        continue;
      }
      ++waiters_;
      freed_.wait(lock, [&] { return frees_.load() - ownFrees != seen; });
      --waiters_;
      closedIdle = false;
    }
  }

  void fileOpened() { ++filesOpen_; }
  void fileClosed() {
    noteFree();
    --filesOpen_;
    noteFree();
    wakeWaiters();
  }

  void forget(TreeDirectory& directory) {
    {
      const std::lock_guard lock(mutex_);
      if (directory.handle_ == kNoDirectory) return;
      if (directory.listedIdle_) idle_.remove(&directory);
      platform::host::closeDirectory(directory.handle_.load());
      noteFree();
    }
    wakeWaiters();
  }

 private:
  // Under the lock, where no idle directory is being closed.
  std::uint16_t takeLocked(TreeDirectory& directory, DirectoryHandle& handle) {
    ++users_;
    ++directory.users_;
    handle = directory.handle_.load();
    return 0;
  }

  // Uses a directory that is open, without the lock: once its users are
  // counted, nobody closes it. False when it was not open, or being closed.
  bool joinOpen(TreeDirectory& directory, DirectoryHandle& handle) {
    ++users_;
    for (int users = directory.users_.load(); users >= 0;) {
      if (!directory.users_.compare_exchange_weak(users, users + 1)) continue;
      handle = directory.handle_.load();
      if (handle != kNoDirectory) return true;
      letGo(directory);
      return false;
    }
    --users_;
    return false;
  }

  // Closes the idle directory least recently used, passing over those in
  // use again (they come back once idle) and giving those used since they
  // went idle one more turn. False when none was closed.
  bool closeIdleLocked() {
    for (std::size_t turns = idle_.size(); !idle_.empty();) {
      TreeDirectory* oldest = idle_.front();
      idle_.pop_front();
      // Out of the list first, so that a use ending from now on puts it back.
      oldest->listedIdle_ = false;
      if (oldest->users_ > 0) continue;
      if (turns > 0 && oldest->usedSinceIdle_.exchange(false, std::memory_order_relaxed)) {
        --turns;
        oldest->listedIdle_ = true;
        idle_.push_back(oldest);
        continue;
      }
      int unused = 0;
      if (!oldest->users_.compare_exchange_strong(unused, kClosing)) continue;  // taken meanwhile
      platform::host::closeDirectory(oldest->handle_.load());
      oldest->handle_.store(kNoDirectory);
      oldest->users_.store(0);
      return true;
    }
    return false;
  }

  // Something the walk held may come free: counted before the count of
  // what is held drops, so that an open that sees nothing held also sees
  // the count moved. What a thread lets go itself does not count for it.
  void noteFree() {
    ++frees_;
    ++ownFrees;
  }

  // A waiting open tries again: either it sees the count moved, or this
  // sees it waiting.
  void wakeWaiters() {
    if (waiters_.load() == 0) return;
    const std::lock_guard lock(mutex_);
    freed_.notify_all();
  }

  static thread_local std::uint64_t ownFrees;
  std::atomic<bool> scarce_{false};
  std::mutex opening_;  // one open at a time, once scarce
  std::mutex mutex_;
  std::condition_variable freed_;
  // Open and used by nobody, the least recently idle first, and some used
  // again since: a use ending leaves them here, without the lock.
  std::list<TreeDirectory*> idle_;
  std::atomic<int> users_{0};  // uses of every directory
  std::atomic<std::int64_t> filesOpen_{0};
  std::atomic<std::uint64_t> frees_{0};
  std::atomic<int> waiters_{0};
};

thread_local std::uint64_t HeldDirectories::ownFrees = 0;

namespace {

HeldDirectories& held() {
  static HeldDirectories directories;
  return directories;
}

}  // namespace

TreeDirectory::TreeDirectory(std::shared_ptr<TreeDirectory> parent, std::string name, std::string path,
                             bool followLinks)
    : parent_(std::move(parent)), name_(std::move(name)), path_(std::move(path)), followLinks_(followLinks) {}

std::shared_ptr<TreeDirectory> TreeDirectory::top(std::string hostPath, bool followLinks) {
  std::string path = hostPath;
  return std::shared_ptr<TreeDirectory>(new TreeDirectory(nullptr, std::move(hostPath), std::move(path), followLinks));
}

std::shared_ptr<TreeDirectory> TreeDirectory::below(std::shared_ptr<TreeDirectory> parent, std::string name) {
  std::string path = parent->pathOf(name);
  const bool followLinks = parent->followLinks_;
  return std::shared_ptr<TreeDirectory>(
      new TreeDirectory(std::move(parent), std::move(name), std::move(path), followLinks));
}

std::string TreeDirectory::pathOf(std::string_view name) const {
  std::string path;
  writePathOf(name, path);
  return path;
}

void TreeDirectory::writePathOf(std::string_view name, std::string& path) const {
  path.assign(path_);
  if (path.empty() || path.back() != '/') path += '/';
  path.append(name);
}

TreeDirectory::~TreeDirectory() { held().forget(*this); }

std::uint16_t TreeDirectory::list(std::vector<platform::host::DirectoryEntry>& entries,
                                  platform::host::FileIdentity& identity) {
  return held().whenFree([&] {
    DirectoryHandle handle = kNoDirectory;
    if (const std::uint16_t error = held().use(*this, handle)) return error;
    std::uint16_t error = platform::host::listDirectory(handle, followLinks_, entries);  // needs no descriptor
    if (error == 0 && followLinks_) error = platform::host::directoryIdentity(handle, identity);
    held().letGo(*this);
    return error;
  });
}

std::uint16_t TreeDirectory::openFile(std::string_view name, platform::host::OpenedFile& file) {
  return held().whenFree([&] {
    DirectoryHandle handle = kNoDirectory;
    if (const std::uint16_t error = held().use(*this, handle)) return error;
    const std::uint16_t error =
        held().withoutIdle([&] { return platform::host::openFileIn(handle, name, followLinks_, file); });
    if (error == 0) held().fileOpened();
    held().letGo(*this);
    return error;
  });
}

void closeTreeFile(platform::host::FileHandle file) {
  platform::host::closeFile(file);
  held().fileClosed();
}

}  // namespace script
