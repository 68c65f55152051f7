// module_resource: finds the bytes of an "XMAUDIO" resource of this program.
//
//   ModuleResource r = findModuleResource(integerResourceName(108));
//   // r.data: first byte, null when there is no such resource; r.size: bytes, 0 then
//
// Resource names come in the platform's integer-resource form: the 16-bit id in
// place of a string pointer. On Windows the lookup is FindResourceA in the program's
// own module, then LoadResource, LockResource and SizeofResource; the bytes belong
// to the executable's image and stay valid for the life of the process. Natively a
// small table stands in for the executable's resources: tests and tools register
// in-memory modules by id (the bytes must outlive every stream opened on them).
#pragma once

#include <cstdint>

struct ModuleResource {
    const uint8_t* data;  // null when not found
    int32_t size;         // bytes; 0 when not found
};

// The id in integer-resource form (what MAKEINTRESOURCEA gives): only its low 16 bits count.
inline const char* integerResourceName(int32_t id)
{
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<uint16_t>(id)));
}

// Never fails: a missing resource (or a name that is not in integer form natively)
// gives the empty resource {null, 0}.
ModuleResource findModuleResource(const char* name);

#ifndef _WIN32
// Native stand-in only. Registers (or, with data null, removes) the module for an id;
// up to 16 ids at a time. Returns false when the table is full.
bool registerModuleResource(int32_t id, const uint8_t* data, int32_t size);
#endif
