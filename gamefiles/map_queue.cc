// Reading map files ahead, in order, into a ring of slots used again.
#include "gamefiles/map_queue.h"

#ifdef VESK_MAP_QUEUE_THREAD
#include <sys/resource.h>  // the process's limit on handles
#endif

#include <algorithm>
#include <stdexcept>

#include "gamefiles/file_access.h"
#include "gamefiles/game_file.h"
#include "platform/threads.h"

namespace vesk::gamefiles {

// Not delegating: the count must be taken before the list is moved, and only members are
// initialised in a set order (count_ is declared before pathOf_).
MapQueue::MapQueue(std::vector<std::string> paths, size_t ahead, bool decodeAhead)
    : count_(paths.size()),
      pathOf_([held = std::move(paths)](size_t i) { return held[i]; }),
      decodeAhead_(decodeAhead),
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
  for (const MapEvent& event : slot.map.events) {
    for (const EventPage& page : event.pages) slot.pages.push_back(&page);
  }
}

namespace {

// Page `page` of `map` into `script`: its lines, or the error decoding them threw; picked out into
// `picks`, if any.
void decodeInto(const MapUnit& map, const EventPage& page, MapQueue::Script& script, const LinePicks* picks = nullptr) {
  script.error.reset();
  script.picked = picks != nullptr;
  try {
    map.commandsBorrowing(page, script.lines, picks);
  } catch (const GameFileError& e) {
    script.error = std::make_unique<GameFileError>(e);
  }
}

}  // namespace

const MapQueue::Slot& MapQueue::walkSlot(size_t page) {
  const Slot& slot = slots_[(taken_ - 1) % slots_.size()];
  if (page < walkPage_ || page >= slot.pages.size()) throw std::logic_error("a map's page asked for out of order");
  walkPage_ = page + 1;
  return slot;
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
MapQueue::MapQueue(size_t count, std::function<std::string(size_t)> pathOf, size_t ahead, bool decodeAhead)
    : count_(count), pathOf_(std::move(pathOf)), decodeAhead_(decodeAhead), slots_(slotsFor(ahead)) {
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
  read(i, slot, takeOpened(i));
  slot.holds.store(i + 1);
  // The walk's next map may be decoded ahead from now on; a later one waits for its room.
  if (decodeAhead_ && i <= taken_.load()) bind(i);
  wake(walkSleeps_);
  wake(readerSleeps_);
  return true;
}

void MapQueue::bind(size_t index) {
  Room& room = rooms_[index % 2];
  // A side that read the map late may find the walk two maps further on, the room bound again.
  size_t was = room.boundTo.load();
  if (was >= index + 1 || !room.boundTo.compare_exchange_strong(was, Room::kBinding)) return;
  endClaims(room);
  const size_t pages = slots_[index % slots_.size()].pages.size();
  if (room.doneRoom < pages) {
    room.done = std::make_unique<std::atomic<uint8_t>[]>(pages);
    room.doneRoom = pages;
  }
  for (size_t page = 0; page < pages; ++page) room.done[page].store(0, std::memory_order_relaxed);
  if (room.scripts.size() < pages) room.scripts.resize(pages);
  room.pageCount.store(pages);
  room.claim.store(static_cast<uint64_t>(index + 1) << 32);
  room.boundTo.store(index + 1);
}

void MapQueue::close(size_t index) {
  Room& room = rooms_[index % 2];
  if (room.boundTo.load() == index + 1) endClaims(room);
}

void MapQueue::endClaims(Room& room) {
  room.claim.store(0);  // no claim on the map the room held can be made from here on
  while (room.busy.load() != 0) pause();
}

bool MapQueue::pageLeft(const Room& room, size_t index, uint64_t claim) {
  // Another map's (the room not yet bound to it, or bound again), or every page claimed.
  return room.boundTo.load() == index + 1 && (claim >> 32) == index + 1 &&
         (claim & 0xFFFFFFFF) < room.pageCount.load();
}

bool MapQueue::decodeOne(size_t index) {
  Room& room = rooms_[index % 2];
  if (room.boundTo.load() != index + 1) return false;
  // Said before the claim: a side binding the room again waits for this page.
  room.busy.fetch_add(1);
  uint64_t claim = room.claim.load();
  do {
    if (!pageLeft(room, index, claim)) {
      room.busy.fetch_sub(1);
      return false;
    }
  } while (!room.claim.compare_exchange_weak(claim, claim + 1));
  const auto page = static_cast<size_t>(claim & 0xFFFFFFFF);
  const Slot& slot = slots_[index % slots_.size()];
  // Decoded where the room is large, then copied into room of its size: decoded in place, each
  // page's room grew to twice the largest page it had held, and two maps' scripts held 1.9 times
  // the bytes they needed.
  thread_local Script decoded;
  decodeInto(slot.map, *slot.pages[page], decoded);
  Script& script = room.scripts[page];
  script.error = std::move(decoded.error);
  if (!script.error) script.lines.copyFitted(decoded.lines);
  room.done[page].store(1);
  room.busy.fetch_sub(1);
  wake(walkSleeps_);
  return true;
}

bool MapQueue::decodeAny() {
  const size_t next = taken_.load();
  return decodeOne(next) || (next > 0 && decodeOne(next - 1));
}

bool MapQueue::decodable() const {
  const size_t next = taken_.load();
  for (size_t index = next > 0 ? next - 1 : 0; index <= next; ++index) {
    const Room& room = rooms_[index % 2];
    if (pageLeft(room, index, room.claim.load())) return true;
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
    if (started_.load() && (readOne() || (decodeAhead_ && decodeAny()))) continue;
    if (claimed_.load() >= count_) break;  // what is still to decode is left to the walk
    if (openOne()) continue;
    const size_t claimed = claimed_.load();
    await(readerSleeps_, [&] {
      return stop_.load() || claimed_.load() != claimed ||
             (started_.load() && claimed < freed_.load() + slots_.size()) || nextToOpen() < count_ ||
             (decodeAhead_ && decodable());
    });
  }
}

MapQueue::Read MapQueue::next() {
  const size_t i = taken_.load();
  if (i > 0) {
    close(i - 1);  // pages the walk skipped are no side's
    freed_.store(i);  // the slot handed out last is the walk's no more
  } else {
    started_.store(true);
  }
  wake(readerSleeps_);
  Slot& slot = slots_[i % slots_.size()];
  // Rather than wait for the map the reader is on, the walk reads the next one nobody has begun.
  while (slot.holds.load() != i + 1 && readOne()) {
  }
  await(walkSleeps_, [&] { return slot.holds.load() == i + 1; });
  // Its pages are claimed through its room, whichever side decodes them; and the next map's room is
  // free now (it held the map before this one).
  bind(i);
  while (rooms_[i % 2].boundTo.load() != i + 1) pause();  // the reading thread is binding it
  taken_.store(i + 1);
  if (decodeAhead_ && i + 1 < count_ && slots_[(i + 1) % slots_.size()].holds.load() == i + 2) bind(i + 1);
  wake(readerSleeps_);
  walkPage_ = 0;
  return slot.handedOut();
}

const MapQueue::Script& MapQueue::script(size_t page) {
  const Slot& slot = walkSlot(page);
  Room& room = rooms_[(taken_ - 1) % 2];
  uint64_t claim = room.claim.load();
  for (;;) {
    if ((claim & 0xFFFFFFFF) > page) {
      // The reading thread claimed it.
      await(walkSleeps_, [&] { return room.done[page].load() != 0; });
      return room.scripts[page];
    }
    // This one and any skipped before it are the walk's: the reading thread takes none of them.
    if (room.claim.compare_exchange_weak(claim, (claim & ~uint64_t{0xFFFFFFFF}) | (page + 1))) break;
  }
  decodeInto(slot.map, *slot.pages[page], walkScript_, picks_);
  return walkScript_;
}

#else

MapQueue::MapQueue(size_t count, std::function<std::string(size_t)> pathOf, size_t, bool decodeAhead)
    : count_(count), pathOf_(std::move(pathOf)), decodeAhead_(decodeAhead), slots_(1) {
  static_cast<void>(decodeAhead_);  // with no reading thread, nothing is decoded ahead
}

size_t MapQueue::slotsFor(size_t) { return 1; }
void MapQueue::start() {}
MapQueue::~MapQueue() = default;

MapQueue::Read MapQueue::next() {
  Slot& slot = slots_[0];
  read(taken_++, slot);
  walkPage_ = 0;
  return slot.handedOut();
}

const MapQueue::Script& MapQueue::script(size_t page) {
  const Slot& slot = walkSlot(page);
  decodeInto(slot.map, *slot.pages[page], walkScript_, picks_);
  return walkScript_;
}

#endif

}  // namespace vesk::gamefiles
