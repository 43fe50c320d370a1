// How `vesk-sim lint` shows what it found: a line an author can follow to the editor, or one JSON
// object per line.
#pragma once

#include <cstdio>
#include <memory>

#include "checks/game_lint.h"

namespace vesk::sim {

// Warnings and the summary to `out`, errors to `err`.
std::unique_ptr<LintReport> readableLintReport(std::FILE* out, std::FILE* err);
// Everything to `out` as JSON records; errors also to `err` as a line.
std::unique_ptr<LintReport> jsonLintReport(std::FILE* out, std::FILE* err);

}  // namespace vesk::sim
