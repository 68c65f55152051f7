// The heap everywhere but Windows: the C heap.
#include "platform/heap.hpp"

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
