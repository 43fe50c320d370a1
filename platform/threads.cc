// Moving a thread off its creator's processor: Linux's affinity calls, nothing elsewhere.
#include "platform/threads.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace vesk::platform {

#ifdef __linux__

int processorNow() { return sched_getcpu(); }

void leaveProcessor(int avoid) {
  if (avoid < 0 || avoid >= CPU_SETSIZE) return;
  const auto processor = static_cast<size_t>(avoid);
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  if (CPU_COUNT(&allowed) < 2 || !CPU_ISSET(processor, &allowed)) return;
  cpu_set_t elsewhere = allowed;
  CPU_CLR(processor, &elsewhere);
  // The first request moves the thread before it returns; the second only widens where the kernel
  // may put it later, so the thread stays where it was moved until the kernel balances again.
  if (sched_setaffinity(0, sizeof elsewhere, &elsewhere) == 0) sched_setaffinity(0, sizeof allowed, &allowed);
}

#else

int processorNow() { return -1; }
void leaveProcessor(int) {}

#endif

}  // namespace vesk::platform
