#include "platform/heap.hpp"

#ifdef _WIN32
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

#else
#include <cstdlib>

void* allocZeroed(std::size_t byteCount)
{
    // calloc(0) may return null; a zero-byte request is still a success.
    return std::calloc(byteCount == 0 ? 1 : byteCount, 1);
}

void freeMemory(void* block)
{
    std::free(block);
}
#endif
