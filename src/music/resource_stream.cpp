/*
 * Backs the player's file callbacks with a heap record over resource bytes: open fills it, read,
 * seek and tell pass its handle on to the byte stream functions, close frees it.
 */
#include "music/resource_stream.hpp"

#include "music/module_resource.hpp"
#include "platform/heap.hpp"

PlayerStreamHandle openResourceStream(const char* name)
{
    ResourceStream* stream = allocRecord<ResourceStream>();
    if (stream == nullptr) return 0;
    const ModuleResource resource = findModuleResource(name);
    // Null data or a size of 0 both become the empty stream, so reads find nothing left and never
    // touch the pointer.
    const bool present = resource.data != nullptr && resource.size > 0;
    stream->data = present ? resource.data : nullptr;
    stream->size = present ? resource.size : 0;
    stream->position = 0;
    return byteStreamHandle(*stream);
}

void closeResourceStream(PlayerStreamHandle handle)
{
    // Frees the record alone; a 0 handle becomes null, which freeMemory ignores.
    freeMemory(reinterpret_cast<ResourceStream*>(handle));
}

int32_t readResourceStream(void* buffer, int32_t count, PlayerStreamHandle handle)
{
    return readByteStream(buffer, count, handle);
}

void seekResourceStream(PlayerStreamHandle handle, int32_t offset, int8_t mode)
{
    seekByteStream(handle, offset, mode);
}

int32_t tellResourceStream(PlayerStreamHandle handle) { return tellByteStream(handle); }
