// heap: the zero-filled memory every record of the program comes from.
//
//   void* block = allocZeroed(bytes);   // null when the memory cannot be had
//   freeMemory(block);                  // null is accepted and ignored
//
// The build picks the back end: on Windows the process's global heap
// (heap_global_alloc.cpp: GlobalAlloc with GMEM_ZEROINIT, GlobalFree), elsewhere
// the C heap (heap_calloc.cpp). Every block starts all zero, so a record taken
// from here starts with every field 0 and every pointer null.
#pragma once

#include <cstddef>

void* allocZeroed(std::size_t byteCount);
void freeMemory(void* block);

// A function with allocZeroed's contract, for builders that take their memory
// from the caller's choice (tests pass one that fails on a chosen request).
using ZeroedAllocator = void* (*)(std::size_t byteCount);

// Allocates one zero-filled record of type T (a plain record, no constructor runs).
template <typename T>
T* allocRecord(std::size_t count = 1)
{
    return static_cast<T*>(allocZeroed(sizeof(T) * count));
}
