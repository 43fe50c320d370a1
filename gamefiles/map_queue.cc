// Reading map files ahead, in order, a bounded number at a time.
#include "gamefiles/map_queue.h"

namespace vesk::gamefiles {

std::variant<MapUnit, GameFileError> MapQueue::read(const std::string& path) {
  try {
    return readMapUnit(path);
  } catch (const GameFileError& e) {
    return e;
  }
}

#ifdef VESK_MAP_QUEUE_THREAD

MapQueue::MapQueue(std::vector<std::string> paths, size_t ahead)
    : paths_(std::move(paths)), ahead_(ahead < 1 ? 1 : ahead), reader_([this] { readAll(); }) {}

MapQueue::~MapQueue() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void MapQueue::readAll() {
  for (const std::string& path : paths_) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stop_ || ready_.size() < ahead_; });
      if (stop_) return;
    }
    auto map = read(path);  // outside the lock: the reading is what runs beside the walk
    bool wasEmpty = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      wasEmpty = ready_.empty();
      ready_.push_back(std::move(map));
    }
    if (wasEmpty) changed_.notify_all();  // only an empty queue has the walk waiting
  }
}

std::variant<MapUnit, GameFileError> MapQueue::next() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty(); });
  const bool wasFull = ready_.size() >= ahead_;
  auto map = std::move(ready_.front());
  ready_.pop_front();
  ++taken_;
  lock.unlock();
  if (wasFull) changed_.notify_all();  // only a full queue has the reader waiting
  return map;
}

#else

MapQueue::MapQueue(std::vector<std::string> paths, size_t ahead) : paths_(std::move(paths)), ahead_(ahead) {}
MapQueue::~MapQueue() = default;

std::variant<MapUnit, GameFileError> MapQueue::next() { return read(paths_[taken_++]); }

#endif

}  // namespace vesk::gamefiles
