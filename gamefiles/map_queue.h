// Map files read ahead of their use: a walk over a whole game checks one map while the next are
// read, on a thread of its own (where the platform's C++ library has threads; elsewhere each map is
// read when asked for). A walk that would wait for the reader reads a later map itself, so that
// whichever side is slower on a machine the other helps it. The maps are read into a few slots that
// are used again, so memory stays bounded by a few map files whatever the game's size. From the
// start, before the walk asks for its first map, the reading thread opens files ahead (a bounded
// number of handles, no memory): opening is a third of what reading a small file costs, and the
// work before the walk leaves that thread idle. Each page's script is decoded when the walk asks
// for it, on the walk's thread, unless the reading thread got to it first: asked to, that thread,
// when it has no file left to read ahead, decodes the pages of the walk's next map and of its
// current one ahead of the walk. Reading comes first: where the system's calls are dear, reading
// is that thread's whole work, and a page decoded there costs a copy and its room.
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
  // when it is read: a game's hundreds of paths are not held); at most `ahead` wait read. With
  // `decodeAhead`, the reading thread decodes pages when it has nothing to read.
  MapQueue(size_t count, std::function<std::string(size_t)> pathOf, size_t ahead = 2, bool decodeAhead = false);
  // The files at `paths`, in that order.
  explicit MapQueue(std::vector<std::string> paths, size_t ahead = 2, bool decodeAhead = false);
  ~MapQueue();
  MapQueue(const MapQueue&) = delete;
  MapQueue& operator=(const MapQueue&) = delete;

  // One page's script: its lines (the texts pointing into the map's bytes), or the error decoding
  // them threw (a GameFileError naming the map's file, as MapUnit::commandsInto throws).
  struct Script {
    CommandList lines;
    std::unique_ptr<GameFileError> error;  // held aside: most scripts have none, and a map has dozens
    bool picked = false;  // its lines were picked out into pickAs's picks as it was decoded
  };
  // One map as read: `map`, or the `error` reading it threw (then `map` is null), and the number of
  // its pages, in file order (the first event's pages, then the next event's).
  struct Read {
    const MapUnit* map;
    const GameFileError* error;
    size_t pageCount = 0;
  };
  // The next map. What it points to stays valid until the next call. Called once per path, in
  // order.
  Read next();
  // Page `page` of the map next() handed out last, in file order; asked for in rising order, each
  // page at most once (pages may be skipped). Decoded ahead by the reading thread, or else now on the
  // caller's: either way as the map itself decodes it. Stays valid until the next call of either.
  // Throws std::logic_error for a page out of that order or past the map's last.
  const Script& script(size_t page);
  // The pages the caller's thread decodes from now on are picked out into `picks` as they are
  // (Script::picked); those the reading thread decoded are not. Null: none is.
  void pickAs(const LinePicks* picks) { picks_ = picks; }

 private:
  struct Slot {
    MapUnit map;
    std::optional<GameFileError> error;
    std::vector<const EventPage*> pages;  // the map's pages in file order
#ifdef VESK_MAP_QUEUE_THREAD
    std::atomic<size_t> holds{0};  // 1 + the index of the map read into it; 0 for none yet
#endif
    Read handedOut() const { return error ? Read{nullptr, &*error} : Read{&map, nullptr, pages.size()}; }
  };
  // Reads map `index` into `slot` and lists its pages.
  void read(size_t index, Slot& slot, int handle = -1) const;
  static size_t slotsFor(size_t ahead);
  void start();
  // The slot of the map next() handed out last, once `page` is found in the order script() asks.
  const Slot& walkSlot(size_t page);

  size_t count_;
  std::function<std::string(size_t)> pathOf_;
  bool decodeAhead_;
  std::vector<Slot> slots_;
  Script walkScript_;  // the page the walk's thread decoded itself: its room used again
  const LinePicks* picks_ = nullptr;
  size_t walkPage_ = 0;  // the first page script() may be asked for
#ifndef VESK_MAP_QUEUE_THREAD
  size_t taken_ = 0;  // maps handed to the walk
#else
  // Where the reading thread puts the pages it decodes: one room for the walk's map and one for its
  // next (a map's by its index's parity), so that the decoded scripts held are of two maps at most
  // however many files are read ahead.
  struct Room {
    static constexpr size_t kBinding = ~size_t{0};
    std::atomic<size_t> boundTo{0};  // 1 + the index of the map whose pages it takes, or kBinding
    // The next page no side has claimed: 1 + the map's index, shifted up 32 bits, and the page (a
    // file of kMaxGameFileBytes holds fewer than 2^28), so that a claim made as the room is bound
    // again can only be of the map it names.
    std::atomic<uint64_t> claim{0};
    std::atomic<size_t> pageCount{0};
    std::atomic<int> busy{0};  // the reading thread is claiming or decoding one of its pages
    std::unique_ptr<std::atomic<uint8_t>[]> done;  // by page: decoded into scripts
    size_t doneRoom = 0;
    // Never shrunk, so that each list's room is used again for the next map's pages.
    std::vector<Script> scripts;
  };
  Room rooms_[2];
  std::atomic<size_t> taken_{0};  // maps handed to the walk
  void readAll();
  // Claims the next map no side has begun, if its slot is free, and reads it; false when there is
  // none to claim.
  bool readOne();
  // Makes map `index`'s room take its pages, once its slot holds it, unless a side has bound it to
  // this map or a later one; waits for the reading thread to finish the pages it decodes of the map
  // the room held before.
  void bind(size_t index);
  // Ends the claims on map `index`'s pages, and waits for those the reading thread is decoding: its
  // slot is about to be read into again.
  void close(size_t index);
  // Ends the claims on the pages of the map `room` holds, and waits for those being decoded.
  static void endClaims(Room& room);
  // Whether `room`, its claim as read being `claim`, holds map `index` with a page no side has
  // claimed.
  static bool pageLeft(const Room& room, size_t index, uint64_t claim);
  // Decodes one page of map `index` that no side has claimed, if its room is bound to it; false
  // when there is none.
  bool decodeOne(size_t index);
  // Decodes one page of the walk's next map, or else of its current one; false when there is none.
  bool decodeAny();
  // Whether decodeAny would find a page.
  bool decodable() const;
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
