// Proving that a game repeats for ever: whole-state snapshots at the start of frames, kept for a
// bounded window, matched by hash and confirmed byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace vesk {

class FreezeWatch {
 public:
  // A cycle longer than `frames` frames is not proven (it shows as a stall instead); the oldest
  // snapshots go first when together they pass `bytes`.
  struct Limits {
    size_t frames = 600;
    size_t bytes = 64u << 20;
  };
  explicit FreezeWatch(Limits limits) : limits_(limits) {}

  // The state at the start of `frame`, every frame since the last reset having been busy: the
  // earlier frame in the window whose state equals it, if any. The state is then kept.
  std::optional<int64_t> see(int64_t frame, std::string state);
  // A frame in which the player could act: no earlier state can start a cycle now.
  void reset();

 private:
  struct Kept {
    int64_t frame;
    uint64_t hash;
    std::string state;
  };
  Limits limits_;
  std::deque<Kept> kept_;
  size_t bytes_ = 0;
};

}  // namespace vesk
