// Threads meant to run beside the one that starts them, started on another processor.
//
// On the machines lint is measured on, a thread started while its creator is busy runs on the
// creator's processor for its first 5 to 15 ms, the two taking turns, until the kernel's load
// balancing moves one of them; a process that lives 30 ms loses a third of its second processor
// that way. Such a thread calls leaveProcessor first, with its creator's processorNow: it is
// moved at once, never pinned.
#pragma once

namespace vesk::platform {

// The processor the calling thread runs on now, or -1 where the system does not say.
int processorNow();

// Moves the calling thread off processor `avoid` (from processorNow in another thread) if it may
// run on another one, and afterwards lets it run wherever it could before. Does nothing for -1, on a
// single processor, or where the system offers no such request; a refused request changes nothing.
void leaveProcessor(int avoid);

}  // namespace vesk::platform
