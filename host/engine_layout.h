// Where the engine's runtime keeps what the plugin reads, and the two routines of its own that
// the plugin calls. One release of the runtime is patched by the plugin interface, so these
// addresses are fixed; nothing here holds in any other process.
#pragma once

#include <cstdint>

// The runtime's routines take their first three arguments in EAX, EDX and ECX, preserve EBX,
// ESI, EDI and EBP, and clobber EAX, ECX and EDX: GCC's regparm(3), which it only knows on
// 32-bit x86. MinGW's code for both calls, read once with -S (i686-w64-mingw32-g++ -O2, GCC 12):
//   reallocate: addl <field offset>, %eax ; movl <width>, %edx ; movl %eax, %esi ;
//               imull %ebx, %edx ; call *%ecx ; movl (%esi), %eax
//   look up:    movl <id>, %edx ; movl <catalog>, %eax ; call *%ecx ; testl %eax, %eax
// that is, the field address or catalog in EAX, the byte count or ID in EDX, the routine's
// address in ECX (free for it to clobber), the result in EAX, and nothing the caller needs kept
// in EAX, ECX or EDX across the call (the field address waits in ESI). Elsewhere (64-bit tests)
// the same types are plain functions.
#if defined(__i386__)
#define VESK_ENGINE_CALL __attribute__((regparm(3)))
#else
#define VESK_ENGINE_CALL
#endif

namespace vesk::engine {

// The runtime's main module: its preferred base and the end of its image.
inline constexpr uint32_t kImageBase = 0x400000;
inline constexpr uint32_t kImageEnd = 0x4CF000;

// Each anchor holds the address of a variable that holds the object's address (null while the
// object does not exist). The runtime replaces these objects on a new game, a load and a map
// change, so both steps are read again every time.
inline constexpr uint32_t kGameStateAnchor = 0x4CDC7C;
inline constexpr uint32_t kHeroCatalogAnchor = 0x4CDD54;
inline constexpr uint32_t kItemCatalogAnchor = 0x4CDB14;
inline constexpr uint32_t kMapAnchor = 0x4CDD74;

// The game-state object: a count and the address of the values, for switches (one byte each,
// 0 OFF, anything else ON) and variables (signed 32-bit each). ID k is element k-1.
inline constexpr uint32_t kSwitchCount = 0x1C;
inline constexpr uint32_t kSwitchValues = 0x20;
inline constexpr uint32_t kVariableCount = 0x24;
inline constexpr uint32_t kVariableValues = 0x28;

// Catalog entries and the map.
inline constexpr uint32_t kEntryName = 0x08;        // hero and item entries: the name field
inline constexpr uint32_t kMapEvents = 0x18;        // map object: the events catalog
inline constexpr uint32_t kEventData = 0x98;        // event entry: its event-data record
inline constexpr uint32_t kEventDataName = 0x08;    // event-data record: the name field

// A name field holds the address of the first character (null for the empty text); the
// length, signed 32-bit, lies in the four bytes before it, and a NUL follows the characters.
inline constexpr uint32_t kTextLengthBefore = 4;

// The runtime's reallocation: EAX the address of a list's address field, EDX the new size in
// bytes. Keeps the old contents, leaves the new tail as it finds it, stores the new block's
// address into the field. It has no error return: a request it cannot meet ends the game.
using Reallocate = void(VESK_ENGINE_CALL*)(void* field, int32_t byteCount);
inline constexpr uint32_t kReallocateEntry = 0x4027AC;

// The runtime's catalog lookup: EAX the catalog, EDX the ID; the entry, or null when the
// catalog holds none with that ID. Never called with an ID below 1, for which its behaviour is
// not known.
using LookUp = void*(VESK_ENGINE_CALL*)(void* catalog, int32_t id);
inline constexpr uint32_t kLookUpEntry = 0x475740;

}  // namespace vesk::engine
