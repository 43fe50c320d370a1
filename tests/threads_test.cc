// Moving a thread off a processor: it ends where the kernel may put it as before (never pinned, never
// left with no processor), whatever it is asked, and runs on as it did.
#include "platform/threads.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>

#include <thread>

namespace {

struct Case {
  const char* name;
  bool oneProcessor;  // the thread may run on its current processor only, beforehand
  int avoid;          // -2: the current processor
};

TEST(LeaveProcessor, LeavesTheThreadWhereItMayRunAsBefore) {
  const Case cases[] = {
      {"its own processor", false, -2},
      {"its own processor, the only one it may run on", true, -2},
      {"no processor (-1)", false, -1},
      {"a processor past any the system has", false, 1 << 20},
  };
  for (const Case& c : cases) {
    // On a thread of its own, whose mask the test may change.
    std::thread([&c] {
      cpu_set_t before;
      ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
      const int current = vesk::platform::processorNow();
      ASSERT_GE(current, 0);
      if (c.oneProcessor) {
        CPU_ZERO(&before);
        CPU_SET(static_cast<size_t>(current), &before);
        ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
      }
      vesk::platform::leaveProcessor(c.avoid == -2 ? current : c.avoid);
      cpu_set_t after;
      ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
      EXPECT_TRUE(CPU_EQUAL(&before, &after)) << c.name;
      EXPECT_TRUE(CPU_ISSET(static_cast<size_t>(vesk::platform::processorNow()), &after)) << c.name;
    }).join();
  }
}

}  // namespace
#endif
