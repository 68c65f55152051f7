// The heap on Windows: the process's global heap, zero-filled by GlobalAlloc itself.
#include "platform/heap.hpp"

#include <windows.h>

void* allocZeroed(std::size_t byteCount)
{
    return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, byteCount);
}

void freeMemory(void* block)
{
    if (block != nullptr) {
        GlobalFree(block);
    }
}
