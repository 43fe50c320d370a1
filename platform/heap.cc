// The heap's first 2 MiB on a huge page, through glibc's own settings and the program break.
#include "platform/heap.h"

#ifdef VESK_PREPARES_HEAP
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace vesk::platform {

#ifdef VESK_PREPARES_HEAP

bool prepareHeap() {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  const long page = sysconf(_SC_PAGESIZE);
  if (page != 4096) return false;  // the huge page's size below is that of 4 KiB pages
  const auto kPage = static_cast<uintptr_t>(page);
  // Every thread's blocks from the one heap that gets the huge page: the reading thread's map
  // slots too, which would otherwise come from an arena of their own.
  mallopt(M_ARENA_MAX, 1);
  // A database or a map file of hundreds of KiB from the heap, not a mapping of its own faulted
  // in page by page and unmapped when freed; and nothing freed handed back to the system.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_TOP_PAD, 64 << 10);

  // The kernel backs a range with a huge page only if it is 2 MiB-aligned and no page of it has
  // been touched yet. So the break is moved to one page below a 2 MiB boundary; malloc, finding
  // the break moved by someone else, starts its heap's top there. Growing the heap past the
  // range, and giving the block back, writes malloc's headers on that one page and past the
  // range's end only. The range is then advised, untouched, and the blocks malloc takes from its
  // top from now on fill it from its start.
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  if (end == static_cast<uintptr_t>(-1)) return false;
  const uintptr_t huge = (end + kPage + kHuge - 1) & ~(kHuge - 1);
  if (sbrk(static_cast<intptr_t>(huge - kPage - end)) == reinterpret_cast<void*>(-1)) return false;
  void* volatile grown = std::malloc(kHuge + 2 * kPage);  // volatile: a malloc freed at once is otherwise left out
  if (grown == nullptr) return false;
  std::free(grown);
  if (reinterpret_cast<uintptr_t>(sbrk(0)) < huge + kHuge) return false;
  return madvise(reinterpret_cast<void*>(huge), kHuge, MADV_HUGEPAGE) == 0;
}

#else

bool prepareHeap() { return false; }

#endif

}  // namespace vesk::platform
