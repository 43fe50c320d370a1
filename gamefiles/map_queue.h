// Map files read ahead of their use: a walk over a whole game checks one map while the next are
// read, on a thread of its own (where the platform's C++ library has threads; elsewhere each map is
// read when asked for). A walk that would wait for the reader reads a later map itself, so that
// whichever side is slower on a machine the other helps it. The maps are read into a few slots that
// are used again, so memory stays bounded by a few map files whatever the game's size. From the
// start, before the walk asks for its first map, the reading thread opens files ahead (a bounded
// number of handles, no memory): opening is a third of what reading a small file costs, and the
// work before the walk leaves that thread idle. Asked to, the queue also decodes every page's
// script before the walk takes the map: either side decodes any page of a map read, earliest map
// first, so that decoding, most of a walk's work, is shared page by page.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#if !defined(_WIN32) && !defined(VESK_MAP_QUEUE_SEQUENTIAL)
#include <thread>
#define VESK_MAP_QUEUE_THREAD 1
#endif

#include "gamefiles/chunk_reader.h"
#include "gamefiles/map_unit.h"

namespace vesk::gamefiles {

class MapQueue {
 public:
  // `count` files will be asked for, the path of the i-th given by `pathOf(i)` (from either thread,
  // when it is read: a game's hundreds of paths are not held); at most `ahead` wait read.
  // Two ahead: with four, lint of a 600-map game was no more than 1 or 2 % faster, and each slot
  // holds a map file (and, with `decodeScripts`, its scripts).
  MapQueue(size_t count, std::function<std::string(size_t)> pathOf, size_t ahead = 2, bool decodeScripts = false);
  // The files at `paths`, in that order.
  explicit MapQueue(std::vector<std::string> paths, size_t ahead = 2, bool decodeScripts = false);
  ~MapQueue();
  MapQueue(const MapQueue&) = delete;
  MapQueue& operator=(const MapQueue&) = delete;

  // One page's script, decoded where the map was read (its texts pointing into the map's bytes):
  // its lines, or the error decoding them threw (a GameFileError naming the map's file, as
  // MapUnit::commandsInto throws).
  struct Script {
    CommandList lines;
    std::unique_ptr<GameFileError> error;  // held aside: most scripts have none, and a map has dozens
  };
  // One map as read: `map`, or the `error` reading it threw (then `map` is null). With
  // `decodeScripts`, `scripts` holds every page's script in file order (the first event's pages,
  // then the next event's), `scriptCount` of them; otherwise none.
  struct Read {
    const MapUnit* map;
    const GameFileError* error;
    const Script* scripts = nullptr;
    size_t scriptCount = 0;
  };
  // The next map. What it points to stays valid until the next call. Called once per path, in
  // order.
  Read next();

 private:
  struct Slot {
    MapUnit map;
    std::optional<GameFileError> error;
    std::vector<const EventPage*> pages;  // the map's pages in file order, each decoded into scripts
    // Never shrunk, so that each list's room is used again for the next map's pages.
    std::vector<Script> scripts;
#ifdef VESK_MAP_QUEUE_THREAD
    std::atomic<size_t> holds{0};  // 1 + the index of the map read into it; 0 for none yet
    // Which page either side decodes next: 1 + the map's index, shifted up 32 bits, and the page (a
    // file of kMaxGameFileBytes holds fewer than 2^28), so that a claim made as the slot is filled
    // again can only be of the map it names.
    std::atomic<uint64_t> claim{0};
    std::atomic<size_t> pageCount{0};  // pages.size(), for a side that has not claimed a page
    std::atomic<size_t> decoded{0};    // of the map's pages, those decoded
#endif
    Read handedOut() const {
      return error ? Read{nullptr, &*error} : Read{&map, nullptr, scripts.data(), pages.size()};
    }
  };
  // Reads map `index` into `slot` and lists its pages, without decoding them.
  void read(size_t index, Slot& slot, int handle = -1) const;
  static void decode(Slot& slot, size_t page);
  static size_t slotsFor(size_t ahead);
  void start();

  size_t count_;
  std::function<std::string(size_t)> pathOf_;
  bool decodeScripts_;
  std::vector<Slot> slots_;
#ifndef VESK_MAP_QUEUE_THREAD
  size_t taken_ = 0;  // maps handed to the walk
#else
  std::atomic<size_t> taken_{0};  // maps handed to the walk
  void readAll();
  // Claims the next map no side has begun, if its slot is free, and reads it; false when there is
  // none to claim.
  bool readOne();
  // Decodes one page of map `index` that no side has begun, if its slot holds that map; false when
  // there is none.
  bool decodeOne(size_t index);
  // Decodes one page of the earliest map read whose pages are not all begun; false when there is
  // none.
  bool decodeAny();
  // Whether decodeAny would find a page.
  bool decodable() const;
  // Whether map `index`'s slot holds it with a page not begun; `claim` its claim as read.
  bool pageLeft(size_t index, uint64_t claim) const;
  // Waits until `ready` holds, spinning a while first: a map takes tens of microseconds, and
  // putting a thread to sleep and waking it costs as much again.
  template <typename Ready>
  void await(std::atomic<bool>& sleeping, Ready ready);
  void wake(std::atomic<bool>& sleeping);

  // Opens the next file not yet opened, if no more than its share of handles is held; false when
  // there is none to open.
  bool openOne();
  // The map whose file openOne would open, or count_ for none.
  size_t nextToOpen() const;
  // The handle opened ahead for map `i`, or -1; no side opens it after this.
  int takeOpened(size_t i);

  // Each map's file as opened ahead: kIdle (not opened: its reader opens it), kOpening (the
  // reading thread is in the open call), kTaken, or the handle.
  static constexpr int kIdle = -1, kOpening = -2, kTaken = -3;
  std::unique_ptr<std::atomic<int>[]> opened_;
  size_t openAhead_ = 0;   // handles held ahead of the maps the slots may take
  size_t openCursor_ = 0;  // the reading thread's: the next map it may open
  std::atomic<bool> started_{false};  // the walk has asked for a map: from now on slots are read into
  std::atomic<size_t> claimed_{0};  // maps either side has begun to read
  std::atomic<size_t> freed_{0};   // maps the walk is done with: their slots may be read into again
  std::atomic<bool> stop_{false};
  std::atomic<bool> walkSleeps_{false}, readerSleeps_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread reader_;
#endif
};

}  // namespace vesk::gamefiles
