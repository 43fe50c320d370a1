// The process's heap set up so that memory touched for the first time costs less.
//
// On the machines lint is measured on, the first touch of a fresh 4 KiB page of memory costs about
// 10 µs (the kernel zeroes and maps it), and a lint of a 600-map game touches a few hundred of
// them: the database's bytes, the names, the map files' slots, what the families keep. One 2 MiB
// huge page, asked for with madvise and faulted in once, costs about 130 µs for all of them.
#pragma once

#include <cstddef>  // on glibc, through <features.h>, defines what the test below reads

#if defined(__has_feature)  // clang's way of saying a sanitizer is in
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VESK_SANITIZED_HEAP 1
#endif
#endif
#if defined(__linux__) && defined(__GLIBC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__) && !defined(VESK_SANITIZED_HEAP)
#define VESK_PREPARES_HEAP 1
#endif

namespace vesk::platform {

// Whether this build sets the heap up at all: Linux with glibc on x86-64, with no sanitizer's
// allocator in place of glibc's.
#ifdef VESK_PREPARES_HEAP
inline constexpr bool kPreparesHeap = true;
#else
inline constexpr bool kPreparesHeap = false;
#endif

// Call once, first thing in main, before any other thread starts. Where kPreparesHeap, it keeps every allocation in the main
// heap (one arena for every thread, no separate mapping for large blocks, nothing handed back to
// the system before the process ends) and asks the kernel to back the heap's next 2 MiB with a
// huge page. It changes what memory costs, never what a program computes: anything refused (no
// huge pages on this kernel, the break not movable, a different allocator) leaves the heap as it
// would have been. The resident size grows by up to 2 MiB, however little of it is used.
// Returns whether the huge page was asked for.
bool prepareHeap();

}  // namespace vesk::platform
