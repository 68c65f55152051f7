/*
 * Reads, seeks and tells by casting the handle back to its ByteStream, whose position is the state
 * the calls share; the handle must come from byteStreamHandle.
 */
#include "player/byte_stream.hpp"

#include <cstring>

namespace {

ByteStream& streamOf(PlayerStreamHandle handle) { return *reinterpret_cast<ByteStream*>(handle); }

}  // namespace

PlayerStreamHandle byteStreamHandle(ByteStream& stream) { return reinterpret_cast<PlayerStreamHandle>(&stream); }

int32_t readByteStream(void* buffer, int32_t count, PlayerStreamHandle handle)
{
    ByteStream& s = streamOf(handle);
    if (count <= 0) return 0;
    // Compared against what is left, so position + count cannot overflow.
    const int32_t left = s.size - s.position;
    // Size 10, position 8, count 5: left is 2, so n is 2 and the next read returns 0.
    const int32_t n = count >= left ? left : count;
    // Skipped at the end, where an empty stream's data may be null.
    if (n > 0) std::memcpy(buffer, s.data + s.position, static_cast<size_t>(n));
    s.position += n;
    return n;
}

void seekByteStream(PlayerStreamHandle handle, int32_t offset, int8_t mode)
{
    ByteStream& s = streamOf(handle);
    int64_t base = 0;
    switch (mode) {
        case kSeekFromStart: base = 0; break;
        case kSeekFromPosition: base = s.position; break;
        case kSeekFromEnd: base = s.size; break;
        default: return;
    }
    int64_t target = base + offset;  // 64 bits: no overflow at either end
    // With size 10 and position 8, offset 5 from the position gives 13, held to 10; offset -20
    // gives -12, held to 0.
    if (target > s.size) target = s.size;
    if (target < 0) target = 0;
    s.position = static_cast<int32_t>(target);
}

int32_t tellByteStream(PlayerStreamHandle handle) { return streamOf(handle).position; }
