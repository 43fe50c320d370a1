// `vesk-sim lint`: every comment of a whole game, read from its files as the game would read it,
// checked for what the plugin would do other than its author meant.
#pragma once

#include <cstdint>
#include <string>

#include "gamefiles/chunk_reader.h"
#include "codepage/codepage.h"
#include "readable/game_place.h"

namespace vesk::sim {

struct LintSummary {
  int64_t maps = 0;  // map files read
  int64_t mapEvents = 0, pages = 0, commonEvents = 0;
  int64_t commands = 0;  // every stored line, continuation lines included, no terminators
  int64_t comments = 0;  // first lines (12410)
  int64_t pluginComments = 0;  // comments whose text begins with '@'
  int64_t warnings = 0;
};

class LintReport {
 public:
  virtual ~LintReport() = default;
  virtual void warning(const GamePlace& place, const std::string& message) = 0;
  // A file that could not be read; the walk goes on with the others.
  virtual void error(const gamefiles::GameFileError& error) = 0;
  virtual void summary(const LintSummary& summary) = 0;
  // The code page the game's texts are read in, and why; given before the walk.
  void codepage(int number, const char* source, std::string why) {
    codepage_ = number;
    codepageSource_ = source;
    codepageWhy_ = std::move(why);
  }

 protected:
  int codepage_ = 0;
  std::string codepageSource_, codepageWhy_;
};

struct LintResult {
  LintSummary summary;
  int64_t errors = 0;
};

// Walks every common event and every page of every map the map tree lists, one map file at a
// time, and reports each warning as it is found, then the summary. A map file that is missing is
// a warning; one that is malformed, or a malformed script, is an error and the walk goes on.
// Throws GameFileError when the folder, its database or its map tree cannot be read.
LintResult lintGame(const std::string& dir, const Codepage& codepage, LintReport& report);

}  // namespace vesk::sim
