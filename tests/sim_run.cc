// vesk-sim as a child process, through the shell (and the emulator, in the 32-bit build).
#include "tests/sim_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vesk::sim {

namespace {
// ctest runs tests in parallel processes: each keeps to files of its own.
std::string prefix() { return ::testing::TempDir() + "vesk_sim_" + std::to_string(getpid()) + "_"; }
}  // namespace

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string scriptPath() { return prefix() + "test.vsk"; }

SimRun runSim(const std::string& arguments, const std::string& script, const std::string& stdinText) {
  const std::string in = prefix() + "in", out = prefix() + "out", err = prefix() + "err";
  std::ofstream(scriptPath(), std::ios::binary) << script;
  std::ofstream(in, std::ios::binary) << stdinText;
  std::string args = arguments;
  for (size_t at; (at = args.find("SCRIPT")) != std::string::npos;) args.replace(at, 6, scriptPath());
  // The locale decides the default code page: every test runs in the same one.
  const std::string command =
      "LC_ALL=C LC_CTYPE= LANG= " + std::string(VESK_SIM_PATH) + " " + args + " < " + in + " > " + out + " 2> " + err;
  const int raw = std::system(command.c_str());
  return SimRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

}  // namespace vesk::sim
