// `vesk-sim lint`: every script of a whole game (common events, map pages one map at a time, battle
// pages), read from its files and handed to every enabled check; what they find is grouped by
// cause, filtered by a baseline, and reported with the place an author finds it at.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "checks/check.h"
#include "codepage/codepage.h"
#include "gamefiles/chunk_reader.h"
#include "gamefiles/opened_game.h"
#include "readable/game_place.h"

namespace vesk::sim {

struct LintSummary {
  int64_t maps = 0;  // map files read
  int64_t mapEvents = 0, pages = 0, commonEvents = 0;
  int64_t commands = 0;  // every stored line of maps and common events, continuation lines included
  int64_t comments = 0;  // first lines (12410)
  int64_t pluginComments = 0;  // comments whose text begins with '@'
  int64_t battlePages = 0, battleCommands = 0;
  int64_t errors = 0, warnings = 0, information = 0;  // occurrences reported, after the baseline
  int64_t findings = 0;                                // records reported (a group is one)
  int64_t baselined = 0;                               // occurrences the baseline held back
  std::map<std::string, int64_t> perCheck;             // occurrences reported, by check
  std::vector<std::string> notes;                      // what was not checked, and why
};

// Which checks run: errors and warnings unless chosen otherwise.
class CheckSelection {
 public:
  CheckSelection();
  // A comma-separated list of check ids and severities ("error", "warning", "information"), or
  // "all" for every check:
  // `only` makes exactly these run, otherwise they are turned off. Returns the reason a word is
  // neither.
  std::optional<std::string> choose(const std::string& list, bool only);
  // Asked for every list by every check: a look through a few pointers, no text compared.
  bool enabled(const CheckInfo& check) const {
    for (const CheckInfo* on : on_) {
      if (on == &check) return true;
    }
    return false;
  }

 private:
  std::vector<const CheckInfo*> on_;
};

struct LintOptions {
  CheckSelection checks;
  std::set<std::string> baseline;  // keys of findings to hold back
  std::string writeBaseline;       // where to write every finding's key; empty: nowhere
};

class LintReport {
 public:
  virtual ~LintReport() = default;
  // Findings of one check and one cause: one, or a group with every place it occurs at.
  virtual void finding(const std::vector<Finding>& group) = 0;
  // A file that could not be read; the walk goes on with the others.
  virtual void error(const gamefiles::GameFileError& error) = 0;
  virtual void summary(const LintSummary& summary) = 0;
  // The code page the game's texts are read in, and why; given before the walk.
  void codepage(int number, const char* source, std::string why, std::string evidence) {
    codepage_ = number;
    codepageSource_ = source;
    codepageWhy_ = std::move(why);
    codepageEvidence_ = std::move(evidence);
  }

 protected:
  int codepage_ = 0;
  std::string codepageSource_, codepageWhy_;
  std::string codepageEvidence_;  // a detection's JSON fields, each after a comma
};

struct LintResult {
  LintSummary summary;
  int64_t errors = 0;  // files that could not be read
};

// Walks the game in `dir` and reports each finding group, then the summary. A missing map file is a
// finding; a malformed map or script is an error and the walk goes on. Throws GameFileError when
// the folder, its database or its map tree cannot be read, or the baseline cannot be written.
LintResult lintGame(const std::string& dir, const Codepage& codepage, LintReport& report, const LintOptions& options);
// The same for a game whose folder, and perhaps database, a command has already read (to choose
// its code page): they are not read again.
LintResult lintGame(gamefiles::OpenedGame& game, const Codepage& codepage, LintReport& report, const LintOptions& options);

// The keys of a baseline file's findings. Throws GameFileError when it cannot be read.
std::set<std::string> readBaseline(const std::string& path);

}  // namespace vesk::sim
