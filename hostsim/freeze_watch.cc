// Snapshots of recent frames, and the match that proves a cycle.
#include "hostsim/freeze_watch.h"

#include <cstring>

namespace vesk {

namespace {
// FNV-1a over 8 bytes at a time: the state is hashed every busy frame, and equal hashes are
// confirmed by comparing the bytes anyway.
uint64_t hashOf(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;  // the host's byte order: hashes are only compared within one process
    std::memcpy(&word, bytes.data() + i, sizeof word);
    hash = (hash ^ word) * 0x100000001b3ull;
  }
  for (; i < bytes.size(); ++i) hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ull;
  return hash;
}
}  // namespace

std::optional<int64_t> FreezeWatch::see(int64_t frame, std::string state) {
  const uint64_t hash = hashOf(state);
  std::optional<int64_t> earlier;
  for (const Kept& kept : kept_) {
    if (kept.hash == hash && kept.state == state) {
      earlier = kept.frame;
      break;
    }
  }
  bytes_ += state.size();
  kept_.push_back(Kept{frame, hash, std::move(state)});
  while (!kept_.empty() && (kept_.size() > limits_.frames || bytes_ > limits_.bytes)) {
    bytes_ -= kept_.front().state.size();
    kept_.pop_front();
  }
  return earlier;
}

void FreezeWatch::reset() {
  kept_.clear();
  bytes_ = 0;
}

}  // namespace vesk
