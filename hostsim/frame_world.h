// A copy of the game and its scheduler, for playing frames again with another answer: what a
// checkpoint holds.
#pragma once

#include <memory>
#include <string>

#include "hostsim/frame_scheduler.h"

namespace vesk {

// Lines run in a replay reach nothing: the plugin never changes the game, so the frames are the same.
class QuietHost final : public InterpreterHost {
 public:
  void beforeLine(const LinePosition&, const gamefiles::CommandList&, size_t) override {}
  void afterOperation(const LinePosition&, const gamefiles::CommandList&, size_t) override {}
  void comment(const LinePosition&, std::string_view, int32_t) override {}
  void assumed(const LinePosition&, const std::string&) override {}
};

struct FrameScheduler::World {
  StandInGame game;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<EngineCommands> engine;
  QuietHost host;
  Outcomes outcomes;
  std::unique_ptr<FrameScheduler> scheduler;
};

}  // namespace vesk
