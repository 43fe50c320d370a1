// Reading a whole script from whatever the author names: a file, a pipe, a FIFO, standard input.
#pragma once

#include <optional>
#include <string>

namespace vesk::sim {

// The largest script read; a game's event scripts are far smaller.
inline constexpr size_t kMaxScriptBytes = 64u << 20;

// Reads `path` ("-" is standard input) to its end, whatever its size says. Gives the reason
// instead when it is a directory, cannot be read, holds a NUL byte (not a text) or is larger
// than kMaxScriptBytes.
std::optional<std::string> readScriptFile(const std::string& path, std::string& text);

}  // namespace vesk::sim
