// Reading map files ahead, in order, into a ring of slots used again.
#include "gamefiles/map_queue.h"

#ifdef VESK_MAP_QUEUE_THREAD
#include <sys/resource.h>  // the process's limit on handles
#endif

#include <algorithm>

#include "gamefiles/file_access.h"
#include "gamefiles/game_file.h"

namespace vesk::gamefiles {

// Not delegating: the count must be taken before the list is moved, and only members are
// initialised in a set order (count_ is declared before pathOf_).
MapQueue::MapQueue(std::vector<std::string> paths, size_t ahead)
    : count_(paths.size()), pathOf_([held = std::move(paths)](size_t i) { return held[i]; }), slots_(slotsFor(ahead)) {
  start();
}

void MapQueue::read(size_t index, Slot& slot, int handle) const {
  slot.error.reset();
  try {
    readMapUnitInto(pathOf_(index), slot.map, handle);
  } catch (const GameFileError& e) {
    slot.error = e;
  }
}

#ifdef VESK_MAP_QUEUE_THREAD

namespace {
inline void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}
}  // namespace

// One slot more than may wait read: the one the walk holds.
MapQueue::MapQueue(size_t count, std::function<std::string(size_t)> pathOf, size_t ahead)
    : count_(count), pathOf_(std::move(pathOf)), slots_(slotsFor(ahead)) {
  start();
}

size_t MapQueue::slotsFor(size_t ahead) { return (ahead < 1 ? 1 : ahead) + 1; }

void MapQueue::start() {
  if (count_ == 0) return;
  // A bounded share of the handles the process may hold: a game may have a thousand maps.
  openAhead_ = 256;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    openAhead_ = std::min<size_t>(openAhead_, static_cast<size_t>(limit.rlim_cur / 4));
  }
  opened_ = std::make_unique<std::atomic<int>[]>(count_);
  for (size_t i = 0; i < count_; ++i) opened_[i].store(kIdle);
  reader_ = std::thread([this] { readAll(); });
}

MapQueue::~MapQueue() {
  stop_.store(true);
  wake(readerSleeps_);
  if (reader_.joinable()) reader_.join();
  for (size_t i = 0; opened_ && i < count_; ++i) {
    if (const int handle = opened_[i].load(); handle >= 0) closeOpened(handle);  // a walk that stopped early
  }
}

template <typename Ready>
void MapQueue::await(std::atomic<bool>& sleeping, Ready ready) {
  for (int spin = 0; spin < 4096; ++spin) {
    if (ready()) return;
    pause();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // Said before the last look: the other side, having changed what `ready` reads, then sees it
  // and wakes this one (both in one order of sequentially consistent operations).
  sleeping.store(true);
  changed_.wait(lock, ready);
  sleeping.store(false);
}

void MapQueue::wake(std::atomic<bool>& sleeping) {
  if (!sleeping.load()) return;
  { std::lock_guard<std::mutex> lock(mutex_); }  // the sleeper is in its wait, or has not yet looked
  changed_.notify_all();
}

bool MapQueue::readOne() {
  size_t i = claimed_.load();
  if (i >= count_ || i >= freed_.load() + slots_.size()) return false;
  if (!claimed_.compare_exchange_strong(i, i + 1)) return true;  // the other side took it: look again
  Slot& slot = slots_[i % slots_.size()];
  read(i, slot, takeOpened(i));
  slot.holds.store(i + 1);
  wake(walkSleeps_);
  return true;
}

size_t MapQueue::nextToOpen() const {
  const size_t next = std::max(openCursor_, claimed_.load());
  return next < count_ && next < freed_.load() + slots_.size() + openAhead_ ? next : count_;
}

bool MapQueue::openOne() {
  const size_t j = nextToOpen();
  if (j >= count_) return false;
  openCursor_ = j + 1;
  int idle = kIdle;
  if (!opened_[j].compare_exchange_strong(idle, kOpening)) return true;  // its reader came first
  const int handle = openAhead(pathOf_(j));
  opened_[j].store(handle >= 0 ? handle : kIdle);  // one not opened is opened by its reader, which says why
  return true;
}

int MapQueue::takeOpened(size_t i) {
  int state = opened_[i].load();
  for (;;) {
    if (state == kOpening) {  // a moment: the reading thread is in the open call
      pause();
      state = opened_[i].load();
    } else if (opened_[i].compare_exchange_weak(state, kTaken)) {
      return state >= 0 ? state : -1;
    }
  }
}

void MapQueue::readAll() {
  while (!stop_.load() && claimed_.load() < count_) {
    if (started_.load() && readOne()) continue;
    if (openOne()) continue;
    const size_t claimed = claimed_.load();
    await(readerSleeps_, [&] {
      return stop_.load() || claimed_.load() != claimed ||
             (started_.load() && claimed < freed_.load() + slots_.size()) || nextToOpen() < count_;
    });
  }
}

MapQueue::Read MapQueue::next() {
  if (taken_ > 0) {
    freed_.store(taken_);  // the slot handed out last is the walk's no more
    wake(readerSleeps_);
  } else {
    started_.store(true);
    wake(readerSleeps_);
  }
  const size_t i = taken_++;
  Slot& slot = slots_[i % slots_.size()];
  // Rather than wait for the map the reader is on, the walk reads the next one nobody has begun.
  while (slot.holds.load() != i + 1 && readOne()) {
  }
  await(walkSleeps_, [&] { return slot.holds.load() == i + 1; });
  return slot.handedOut();
}

#else

MapQueue::MapQueue(size_t count, std::function<std::string(size_t)> pathOf, size_t)
    : count_(count), pathOf_(std::move(pathOf)), slots_(1) {}

size_t MapQueue::slotsFor(size_t) { return 1; }
void MapQueue::start() {}
MapQueue::~MapQueue() = default;

MapQueue::Read MapQueue::next() {
  Slot& slot = slots_[0];
  read(taken_++, slot);
  return slot.handedOut();
}

#endif

}  // namespace vesk::gamefiles
