// Upper memory: the console's upper 32 MB (physical 0x02000000), mapped whole and carved into
// 1 KB blocks by a first-fit allocator. Pictures, glyphs and the GL context live here so that
// the blitter can reach them by physical address.
#pragma once

#include <cstdint>

// Makes upper memory available (once; later calls return at once). Ends the process with code
// 42 when the mmuhack module cannot be loaded.
void map_upper_memory();
// Forgets the mapping (process-exit clean-up): the base is cleared, while the mapping itself
// stays, so pointers other static clean-ups still hold remain readable. The next
// map_upper_memory maps afresh with an empty block table.
void release_upper_memory();

// A pointer aligned to 1 KB, or null ("UpperMalloc out of mem!" on standard output).
void* UpperMalloc(uint32_t size);
// Frees an allocation; foreign pointers are reported on standard error and ignored.
void UpperFree(void* p);
// The allocation's size in bytes (blocks x 1024), or -1 for a foreign pointer.
int32_t GetUpperSize(void* p);

// The virtual address of upper memory (null while unmapped) and the physical address the
// blitter needs for an upper pointer.
uint8_t* upper_base();
uint32_t upper_physical(const void* p);
