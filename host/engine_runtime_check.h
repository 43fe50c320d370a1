// Telling, from a loaded module's own headers, whether it is the engine runtime whose memory
// the engine view reads.
#pragma once

#include <cstdint>

namespace vesk {

// Whether the PE headers starting at `headers` describe a 32-bit image based at the runtime's
// address and large enough to hold every anchor and routine entry the engine view uses. Reads
// nothing past the first 4 KiB of `headers` (a loaded module's first page, always mapped); any
// header that is missing, misplaced or of another kind gives false.
bool headersDescribeEngineRuntime(const unsigned char* headers);

// Whether `module`, the start of a loaded module, is the engine runtime: loaded at its base and
// described by its headers as above.
bool isEngineRuntime(const unsigned char* module);

}  // namespace vesk
