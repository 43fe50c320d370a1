// The scenario driver the stand-in runtime loads: runs the engine scenarios, and the checks that
// only a real loader can answer, through the runtime's plugin interface, and ends with a line
// "N passed, M failed" after naming each failed scenario and its first failure.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/engine_memory.h"
#include "tests/runtime/box_reader.h"
#include "tests/runtime/driver.h"

namespace vesk::runtime {

namespace {
const StandInRuntime* gRuntime = nullptr;

// Counts scenarios and keeps the first line of each one's first failure, which for boxes names
// the box, the field and the byte that differ (gtest has printed the whole message above).
class Summary : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { first_.clear(); }
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (result.failed() && first_.empty()) {
      const std::string message = result.message();
      first_ = std::string(result.file_name() ? result.file_name() : "?") + ":" + std::to_string(result.line_number()) +
               ": " + message.substr(0, message.find('\n'));
    }
  }
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (test.result()->Passed() || test.result()->Skipped()) {
      ++passed_;
      return;
    }
    ++failed_;
    report_ += std::string("FAILED  ") + test.test_suite_name() + "." + test.name() + ": " + first_ + "\n";
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    std::printf("\n%s%d passed, %d failed\n", report_.c_str(), passed_, failed_);
    std::fflush(stdout);
  }

  std::string first_, report_;
  int passed_ = 0, failed_ = 0;
};
}  // namespace

const StandInRuntime& standInRuntime() { return *gRuntime; }
bool laidOutLikeTheRuntime() { return gRuntime->reallocateCell != nullptr; }

}  // namespace vesk::runtime

extern "C" __declspec(dllexport) int runEngineScenarios(const vesk::runtime::StandInRuntime* runtime, int argc,
                                                        char** argv) {
  using namespace vesk::runtime;
  gRuntime = runtime;
  if (laidOutLikeTheRuntime())
    vesk::testing::EngineMemory::useRuntimeRoutineCells(runtime->reallocateCell, runtime->lookUpCell);
  ::testing::InitGoogleTest(&argc, argv);
  // The runtime's layout decides what can be checked: the game at its addresses, or no game. The
  // check of the checker runs only when asked for, with its own plugin folder.
  if (GTEST_FLAG_GET(filter) == "*") {
    GTEST_FLAG_SET(filter, laidOutLikeTheRuntime() ? "-GameLess*:BoxFromAnotherThread*" : "GameLess*");
  }
  ::testing::UnitTest::GetInstance()->listeners().Append(new Summary);
  startBoxReader(*runtime);
  return RUN_ALL_TESTS();
}
