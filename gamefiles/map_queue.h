// Map files read ahead of their use: a walk over a whole game checks one map while the next is
// read, on a thread of its own (where the platform's C++ library has threads; elsewhere each map is
// read when asked for). At most `ahead` read maps wait at once, so memory stays bounded by a few
// map files, whatever the game's size.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <variant>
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
  // The files at `paths` will be asked for in that order.
  explicit MapQueue(std::vector<std::string> paths, size_t ahead = 4);
  ~MapQueue();
  MapQueue(const MapQueue&) = delete;
  MapQueue& operator=(const MapQueue&) = delete;

  // The next map: read, or the GameFileError reading it threw. Called once per path, in order.
  std::variant<MapUnit, GameFileError> next();

 private:
  static std::variant<MapUnit, GameFileError> read(const std::string& path);

  std::vector<std::string> paths_;
  size_t ahead_, taken_ = 0;
#ifdef VESK_MAP_QUEUE_THREAD
  void readAll();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::variant<MapUnit, GameFileError>> ready_;
  bool stop_ = false;
  std::thread reader_;
#endif
};

}  // namespace vesk::gamefiles
