#include "music/resource_stream.hpp"

#include <cstring>

#include "music/module_resource.hpp"
#include "platform/heap.hpp"

namespace {

ResourceStream& streamOf(PlayerStreamHandle handle) { return *reinterpret_cast<ResourceStream*>(handle); }

}  // namespace

PlayerStreamHandle openResourceStream(const char* name)
{
    ResourceStream* stream = allocRecord<ResourceStream>();
    if (stream == nullptr) return 0;
    const ModuleResource resource = findModuleResource(name);
    stream->data = resource.data;
    stream->size = resource.data != nullptr && resource.size > 0 ? resource.size : 0;
    stream->position = 0;
    return reinterpret_cast<PlayerStreamHandle>(stream);
}

void closeResourceStream(PlayerStreamHandle handle)
{
    freeMemory(reinterpret_cast<ResourceStream*>(handle));
}

int32_t readResourceStream(void* buffer, int32_t count, PlayerStreamHandle handle)
{
    ResourceStream& s = streamOf(handle);
    if (count <= 0) return 0;
    // Compared against what is left, so position + count cannot overflow.
    const int32_t left = s.size - s.position;
    const int32_t n = count >= left ? left : count;
    if (n > 0) std::memcpy(buffer, s.data + s.position, static_cast<size_t>(n));
    s.position += n;
    return n;
}

void seekResourceStream(PlayerStreamHandle handle, int32_t offset, int8_t mode)
{
    ResourceStream& s = streamOf(handle);
    int64_t target = s.position;
    if (mode == 0) target = offset;
    if (mode == 1) target = static_cast<int64_t>(s.position) + offset;
    if (mode == 2) target = static_cast<int64_t>(s.size) + offset;
    if (target > s.size) target = s.size;
    if (target < 0) target = 0;  // a seek before the start stops at the first byte
    s.position = static_cast<int32_t>(target);
}

int32_t tellResourceStream(PlayerStreamHandle handle)
{
    return streamOf(handle).position;
}
