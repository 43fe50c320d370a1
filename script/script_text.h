// The lexical pieces of vesk-sim's script language, shared by its readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vesk::sim {

// What a reader throws for a line it refuses; the script reader adds the line number.
struct Failure {
  std::string message;
};

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s);

// Splits off the next blank-separated word and leaves `rest` trimmed after it.
std::string_view nextWord(std::string_view& rest);

// The length of the valid UTF-8 sequence that starts `text`, or 0 when it does not start one.
size_t utf8Length(std::string_view text);

// A token as a message shows it: in quotes, cut after 40 bytes with "…" (unless `whole`),
// control bytes and bytes that are not UTF-8 written \xHH, so that no script can drive the
// terminal.
std::string shown(std::string_view token, bool whole = false);

// A JSON string literal. Texts reach it as UTF-8 (the code page's bytes converted), so valid
// UTF-8 passes through; a byte that is not, which only a broken conversion could leave, is
// written \u00XX.
std::string jsonString(std::string_view bytes);

// A double in its shortest text that reads back the same ("7", "7.5", "1e+20", "nan").
std::string numberText(double value);

// A decimal number with an optional minus sign, in the signed 32-bit range; throws Failure naming
// `what` otherwise.
int32_t parseInt32(std::string_view word, const char* what);

}  // namespace vesk::sim
