// work_memory: the 32 MiB zero-filled block start-up insists on having.
//
//   if (!reserveWorkMemory()) { /* warning box */ }
//   ...
//   releaseWorkMemory();  // normal end of the run only
//
// reserveWorkMemory takes 33,554,432 bytes from allocZeroed and holds the
// address (null when it could not be had) in static storage; it returns true
// when the block was obtained. Nothing reads or writes the block.
// reserveWorkMemoryWith does the same through another allocator (a test can
// make it fail); `allocate` must not be null. releaseWorkMemory gives the block
// back with freeMemory (a null address is ignored).
//
// workMemoryBlock returns the held address, null before a successful reserve.
#pragma once

#include <cstddef>

constexpr std::size_t kWorkMemoryBytes = 33554432;  // 32 MiB

bool reserveWorkMemory();
bool reserveWorkMemoryWith(void* (*allocate)(std::size_t byteCount));
void releaseWorkMemory();
void* workMemoryBlock();
