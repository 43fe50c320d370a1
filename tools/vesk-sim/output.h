// How vesk-sim shows what happens: readable boxes for a person, or one JSON object per line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vesk-sim/assertion.h"

namespace vesk::sim {

// Every text handed to an Output is UTF-8.
class Output {
 public:
  virtual ~Output() = default;
  virtual void warning(int line, const std::string& message) = 0;
  virtual void box(int line, const std::string& caption, const std::string& text, uint32_t style) = 0;
  // The comment's name as the host stored it, and what onComment returned (false: the plugin's).
  virtual void comment(int line, const std::string& name, bool result) = 0;
  virtual void assertion(int line, const AssertionRecord& record, const std::string& message) = 0;
  virtual void summary(int boxes, int failedAssertions, const std::vector<int>& failedLines) = 0;
};

// Framed boxes; colours and box-drawing characters when `terminal`, plain ASCII otherwise.
// `scriptName` names the script in each box's location.
std::unique_ptr<Output> readableOutput(std::FILE* out, bool terminal, std::string scriptName);
std::unique_ptr<Output> jsonOutput(std::FILE* out);

// A JSON string literal. Texts reach it as UTF-8 (the code page's bytes converted), so valid
// UTF-8 passes through; a byte that is not, which only a broken conversion could leave, is
// written \u00XX.
std::string jsonString(std::string_view bytes);

inline constexpr uint32_t kErrorStyle = 0x10;

}  // namespace vesk::sim
