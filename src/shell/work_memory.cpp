/*
 * Keeps one block's address in static storage; reserving overwrites it without freeing, so release
 * a held block before reserving again.
 */
#include "shell/work_memory.hpp"

#include "platform/heap.hpp"

namespace {

void* workMemory = nullptr;

}  // namespace

bool reserveWorkMemoryWith(void* (*allocate)(std::size_t byteCount))
{
    workMemory = allocate(kWorkMemoryBytes);
    return workMemory != nullptr;
}

bool reserveWorkMemory()
{
    return reserveWorkMemoryWith(allocZeroed);
}

void releaseWorkMemory()
{
    freeMemory(workMemory);
    workMemory = nullptr;
}

void* workMemoryBlock()
{
    return workMemory;
}
