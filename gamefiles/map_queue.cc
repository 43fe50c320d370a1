// Reading map files ahead, in order, into a ring of slots used again.
#include "gamefiles/map_queue.h"

#ifdef VESK_MAP_QUEUE_THREAD
#include <sys/resource.h>  // the process's limit on handles
#endif

#include <algorithm>

#include "gamefiles/file_access.h"
#include "gamefiles/game_file.h"
#include "platform/threads.h"

namespace vesk::gamefiles {

// Not delegating: the count must be taken before the list is moved, and only members are
// initialised in a set order (count_ is declared before pathOf_).
MapQueue::MapQueue(std::vector<std::string> paths, size_t ahead, bool decodeScripts)
    : count_(paths.size()),
      pathOf_([held = std::move(paths)](size_t i) { return held[i]; }),
      decodeScripts_(decodeScripts),
      slots_(slotsFor(ahead)) {
  start();
}

void MapQueue::read(size_t index, Slot& slot, int handle) const {
  slot.error.reset();
  slot.pages.clear();
  try {
    readMapUnitInto(pathOf_(index), slot.map, handle);
  } catch (const GameFileError& e) {
    slot.error = e;
    return;
  }
  if (!decodeScripts_) return;
  for (const MapEvent& event : slot.map.events) {
    for (const EventPage& page : event.pages) slot.pages.push_back(&page);
  }
  if (slot.scripts.size() < slot.pages.size()) slot.scripts.resize(slot.pages.size());
}

void MapQueue::decode(Slot& slot, size_t page) {
  // Decoded where the room is large, then copied into room of its size: decoded in place, each
  // page's room grew to twice the largest page it had held, and two maps' scripts held 1.9 times
  // the bytes they needed.
  thread_local CommandList decoded;
  Script& script = slot.scripts[page];
  script.error.reset();
  try {
    slot.map.commandsBorrowing(*slot.pages[page], decoded);
    script.lines.copyFitted(decoded);
  } catch (const GameFileError& e) {
    script.error = std::make_unique<GameFileError>(e);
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
MapQueue::MapQueue(size_t count, std::function<std::string(size_t)> pathOf, size_t ahead, bool decodeScripts)
    : count_(count), pathOf_(std::move(pathOf)), decodeScripts_(decodeScripts), slots_(slotsFor(ahead)) {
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
  // On a processor of its own from the start: the walk's side is busy from here on (the database,
  // the common events), and the two would otherwise take turns on one for their first milliseconds.
  reader_ = std::thread([this, creator = platform::processorNow()] {
    platform::leaveProcessor(creator);
    readAll();
  });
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
  // The previous map's claims end before the slot changes: a side that read its claim a moment ago
  // and the new page count after cannot then claim a page.
  slot.claim.store(0);
  read(i, slot, takeOpened(i));
  slot.decoded.store(0);
  slot.pageCount.store(slot.pages.size());
  slot.claim.store(static_cast<uint64_t>(i + 1) << 32);  // its pages may be claimed from now on
  slot.holds.store(i + 1);
  wake(walkSleeps_);
  wake(readerSleeps_);
  return true;
}

bool MapQueue::pageLeft(size_t index, uint64_t claim) const {
  // Another map's (the slot not yet filled, or filled again), or every page begun.
  return (claim >> 32) == index + 1 && (claim & 0xFFFFFFFF) < slots_[index % slots_.size()].pageCount.load();
}

bool MapQueue::decodeOne(size_t index) {
  Slot& slot = slots_[index % slots_.size()];
  uint64_t claim = slot.claim.load();
  do {
    if (!pageLeft(index, claim)) return false;
  } while (!slot.claim.compare_exchange_weak(claim, claim + 1));
  // Claimed: the map stays in the slot until every page is decoded, this one included.
  decode(slot, static_cast<size_t>(claim & 0xFFFFFFFF));
  if (slot.decoded.fetch_add(1) + 1 == slot.pageCount.load()) wake(walkSleeps_);
  return true;
}

bool MapQueue::decodeAny() {
  // The walk's map first: it waits for that one.
  for (size_t i = taken_.load(); i < claimed_.load(); ++i) {
    if (decodeOne(i)) return true;
  }
  return false;
}

bool MapQueue::decodable() const {
  for (size_t i = taken_.load(); i < claimed_.load(); ++i) {
    if (pageLeft(i, slots_[i % slots_.size()].claim.load())) return true;
  }
  return false;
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
  // One not opened is opened by its reader, which says why. A reader that came while this one was
  // in the open call has opened the file itself: this handle is nobody's.
  int opening = kOpening;
  if (!opened_[j].compare_exchange_strong(opening, handle >= 0 ? handle : kIdle) && handle >= 0) closeOpened(handle);
  return true;
}

int MapQueue::takeOpened(size_t i) {
  // Not waiting for an open under way: the thread in it may be preempted for milliseconds (seen
  // here, 5 to 15 ms at a time), and opening the file again costs microseconds.
  const int state = opened_[i].exchange(kTaken);
  return state >= 0 ? state : -1;
}

void MapQueue::readAll() {
  while (!stop_.load()) {
    if (started_.load() && (decodeAny() || readOne())) continue;
    if (claimed_.load() >= count_) break;  // what is still to decode is left to the walk
    if (openOne()) continue;
    const size_t claimed = claimed_.load();
    await(readerSleeps_, [&] {
      return stop_.load() || claimed_.load() != claimed ||
             (started_.load() && claimed < freed_.load() + slots_.size()) || nextToOpen() < count_ || decodable();
    });
  }
}

MapQueue::Read MapQueue::next() {
  const size_t i = taken_.load();
  if (i > 0) {
    freed_.store(i);  // the slot handed out last is the walk's no more
  } else {
    started_.store(true);
  }
  wake(readerSleeps_);
  Slot& slot = slots_[i % slots_.size()];
  // Rather than wait for the map the reader is on, the walk reads the next one nobody has begun, or
  // decodes a later map's page.
  while (slot.holds.load() != i + 1 && (readOne() || decodeAny())) {
  }
  await(walkSleeps_, [&] { return slot.holds.load() == i + 1; });
  while (decodeOne(i)) {
  }
  await(walkSleeps_, [&] { return slot.decoded.load() == slot.pageCount.load(); });
  taken_.store(i + 1);
  return slot.handedOut();
}

#else

MapQueue::MapQueue(size_t count, std::function<std::string(size_t)> pathOf, size_t, bool decodeScripts)
    : count_(count), pathOf_(std::move(pathOf)), decodeScripts_(decodeScripts), slots_(1) {}

size_t MapQueue::slotsFor(size_t) { return 1; }
void MapQueue::start() {}
MapQueue::~MapQueue() = default;

MapQueue::Read MapQueue::next() {
  Slot& slot = slots_[0];
  read(taken_++, slot);
  for (size_t page = 0; page < slot.pages.size(); ++page) decode(slot, page);
  return slot.handedOut();
}

#endif

}  // namespace vesk::gamefiles
