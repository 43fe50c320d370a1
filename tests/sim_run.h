// Running vesk-sim as a user does: a process with a script, its output, its errors and its
// exit status.
#pragma once

#include <string>

namespace vesk::sim {

struct SimRun {
  int status;
  std::string out, err;
};

std::string slurp(const std::string& path);

// The path runSim writes the script to, for this test process.
std::string scriptPath();

// Runs vesk-sim with `arguments` (shell words, SCRIPT standing for the script's path) and, when
// given, `script` as the file it reads and `stdinText` on its standard input.
SimRun runSim(const std::string& arguments, const std::string& script = "", const std::string& stdinText = "");

}  // namespace vesk::sim
