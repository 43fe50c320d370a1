// The heap's setup: a block taken after it lies on a huge page where the kernel offers them, and
// the heap goes on working for blocks of every size, from more than one thread. Each case runs in a
// new process started for it (a death test's "threadsafe" style runs the test program again), whose
// heap is as fresh as a program's at its start: the setup is for the first thing in main.
#include "platform/heap.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Expects `body` to return 0 in a new process started for it; `what` says what another status means.
void expectInANewProcess(int (*body)(), const char* what) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(body()), ::testing::ExitedWithCode(0), "") << what;
}

// The kB of huge pages in the mapping that holds `address`, from /proc/self/smaps; -1 for none.
long hugeKilobytesAt(const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("AnonHugePages:", 0) == 0) {
      return std::strtol(line.c_str() + 14, nullptr, 10);
    }
  }
  return -1;
}

bool hugePagesOffered() {
  std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
  std::stringstream text;
  text << file.rdbuf();
  return text.str().find("[always]") != std::string::npos || text.str().find("[madvise]") != std::string::npos;
}

TEST(Heap, BlocksTakenAfterItLieOnAHugePage) {
  if (!vesk::platform::kPreparesHeap) GTEST_SKIP() << "this build leaves the heap as it is";
  if (!hugePagesOffered()) GTEST_SKIP() << "this kernel offers no huge pages to a process that asks";
  expectInANewProcess([]() -> int {
    if (!vesk::platform::prepareHeap()) return 3;
    constexpr size_t kSize = 1 << 20;
    auto* block = static_cast<char*>(std::malloc(kSize));
    if (block == nullptr) return 1;
    std::memset(block, 1, kSize);
    // Past the block's first page, which is the one below the huge page's range.
    return hugeKilobytesAt(block + 64 * 1024) >= 2048 ? 0 : 2;
  }, "1: no block; 2: the block is not on a huge page (or the kernel had none free); 3: refused");
}

TEST(Heap, KeepsWorkingForBlocksOfEverySizeAndAThread) {
  // Nothing to try where nothing is set up (and a 32-bit build, run under an emulator, could not
  // start the new process for it).
  if (!vesk::platform::kPreparesHeap) GTEST_SKIP() << "this build leaves the heap as it is";
  expectInANewProcess([]() -> int {
    vesk::platform::prepareHeap();
    // Sizes from a few bytes to past the limit for mapping a block of its own, each filled and
    // checked while the others are held, freed in another order, twice over, on two threads.
    auto work = [](unsigned seed) {
      std::vector<std::pair<char*, size_t>> blocks;
      for (size_t size = 8; size <= (size_t{48} << 20); size = size * 3 + seed) {
        auto* block = static_cast<char*>(std::malloc(size));
        if (block == nullptr) return false;
        std::memset(block, static_cast<int>(size & 0x7F), size);
        blocks.emplace_back(block, size);
      }
      bool intact = true;
      for (size_t i = 0; i < blocks.size(); i += 2) {
        const auto [block, size] = blocks[i];
        intact = intact && block[0] == static_cast<char>(size & 0x7F) && block[size - 1] == block[0];
        std::free(block);
      }
      for (size_t i = 1; i < blocks.size(); i += 2) {
        const auto [block, size] = blocks[i];
        intact = intact && block[size / 2] == static_cast<char>(size & 0x7F);
        std::free(block);
      }
      return intact;
    };
    bool other = false;
    std::thread second([&] { other = work(1) && work(3); });
    const bool mine = work(2) && work(5);
    second.join();
    return mine && other ? 0 : 1;
  }, "1: a block did not hold what was written");
}

}  // namespace
