// What lint records for its HTML report: the findings by check and cause with every place, each
// place's line and the lines around it in their readable form, the summary's counts and what a
// baseline held back. A LintReport beside lint's own output (TeeLintReport).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "checks/game_lint.h"

namespace vesk::report {

class LintHtml final : public sim::LintReport {
 public:
  // The game in `dir`, whose scripts give the lines around each finding, in `codepage`.
  LintHtml(std::string dir, const sim::Codepage& codepage) : dir_(std::move(dir)), texts_(codepage) {}

  void finding(const std::vector<sim::Finding>& group) override;
  void error(const gamefiles::GameFileError& error) override;
  void summary(const sim::LintSummary& summary) override;

  // The whole report as one self-contained HTML file. Lines around a place are read again from
  // the game's files, two before and two after, for at most kMaxContexts places.
  std::string html() const;
  static constexpr size_t kMaxContexts = 2'000;

 private:
  std::string dir_;
  const sim::Codepage& texts_;  // the game's code page, for the lines around
  std::vector<std::vector<sim::Finding>> groups_;
  std::vector<std::string> errors_;
  std::string summary_ = "{}";
};

// Lint's own output and a report, as one.
class TeeLintReport final : public sim::LintReport {
 public:
  TeeLintReport(sim::LintReport& main, sim::LintReport& report) : main_(main), report_(report) {}
  void finding(const std::vector<sim::Finding>& group) override { main_.finding(group), report_.finding(group); }
  void error(const gamefiles::GameFileError& error) override { main_.error(error), report_.error(error); }
  void summary(const sim::LintSummary& summary) override { main_.summary(summary), report_.summary(summary); }

 private:
  sim::LintReport& main_;
  sim::LintReport& report_;
};

}  // namespace vesk::report
