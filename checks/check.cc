// The registry of checks and the helpers every family uses.
#include "checks/check.h"

#include <algorithm>
#include <cstdio>

#include "checks/families.h"
#include "readable/command_text.h"

namespace vesk::sim {

namespace {
// The order here is the order allChecks gives the checks in and checkFamilies makes the families
// in. Each entry pairs a family's checks with the function that makes that family, so the two must
// belong together.
const FamilyEntry kFamilies[] = {
    {PluginCommentChecks, makePluginComment}, {ReferenceChecks, makeReference}, {StructureChecks, makeStructure},
    {IdChecks, makeId},                       {ConditionChecks, makeCondition}, {LoopChecks, makeLoop},
    {UnusedChecks, makeUnused},
};
}  // namespace

const char* severityName(Severity severity) {
  switch (severity) {
    case Severity::kError: return "error";
    case Severity::kWarning: return "warning";
    default: return "information";
  }
}

const std::vector<const CheckInfo*>& allChecks() {
  // Built on the first call and kept until the program ends, so the reference handed out stays
  // valid.
  static const std::vector<const CheckInfo*> all = [] {
    std::vector<const CheckInfo*> checks;
    for (const FamilyEntry& family : kFamilies) {
      for (const CheckInfo* check : family.checks()) checks.push_back(check);
    }
    return checks;
  }();
  return all;
}

std::vector<std::unique_ptr<CheckFamily>> checkFamilies(const GameUnderCheck& game, const FindingSink& sink) {
  std::vector<std::unique_ptr<CheckFamily>> families;
  for (const FamilyEntry& family : kFamilies) {
    const std::vector<const CheckInfo*>& checks = family.checks();
    // One enabled check is enough to make the family, so a family made here may still hold checks
    // that are off.
    if (std::any_of(checks.begin(), checks.end(), [&](const CheckInfo* check) { return sink.enabled(*check); })) {
      families.push_back(family.make(game));
    }
  }
  return families;
}

std::string lineFingerprint(const gamefiles::CommandList& lines, size_t line) {
  // FNV-1a over what the line holds: the same line anywhere in its list has the same print.
  uint64_t hash = 14695981039346656037ull;
  // Takes a value as four bytes, lowest first, whatever the machine's byte order: 10140 (0x279C)
  // goes in as 9C, 27, 00, 00.
  auto mix = [&](uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      hash ^= (value >> (8 * i)) & 0xFF;
      hash *= 1099511628211ull;
    }
  };
  mix(static_cast<uint32_t>(lines.code(line)));
  mix(static_cast<uint32_t>(lines.indent(line)));
  // Through unsigned char, so that a byte from 0x80 up gives the same print whether or not char is
  // signed.
  for (char c : lines.text(line)) mix(static_cast<unsigned char>(c));
  for (size_t i = 0; i < lines.parameterCount(line); ++i) mix(static_cast<uint32_t>(lines.parameter(line, i)));
  char text[32];
  // At most 11 characters of code, a colon, 16 hex digits and the terminator: 29 of the 32.
  std::snprintf(text, sizeof text, "%d:%016llx", static_cast<int>(lines.code(line)), static_cast<unsigned long long>(hash));
  return text;
}

Finding findingWithoutLine(const CheckInfo& check, const GamePlace& place, std::string fingerprint) {
  Finding finding;
  finding.check = &check;
  finding.place = place;
  finding.place.line = 0;
  finding.place.jsonHead.clear();
  finding.fingerprint = std::move(fingerprint);
  return finding;
}

Finding findingAt(const CheckInfo& check, const ScriptList& list, size_t line, readable::GameNames& names) {
  Finding finding;
  finding.check = &check;
  finding.place = list.place;
  // Lines count from 0 in the list but from 1 in a place, where 0 means no line. The message,
  // cause and subjects are left for the caller to fill.
  finding.place.line = static_cast<int32_t>(line + 1);
  finding.place.jsonHead.clear();
  finding.quote = readable::commandText(list.lines, line, names);
  finding.fingerprint = lineFingerprint(list.lines, line);
  return finding;
}

}  // namespace vesk::sim
