// module_resource: finds the bytes of an "XMAUDIO" resource of this program.
//
//   ModuleResource r = findModuleResource(integerResourceName(108));
//   // r.data: first byte, null when there is no such resource; r.size: bytes, 0 then
//
// Resource names come in the platform's integer-resource form: the 16-bit id in
// place of a string pointer. The build picks the back end: on Windows
// (module_resource.cpp) the lookup is FindResourceA in the program's own module,
// then LoadResource, LockResource and SizeofResource, and the bytes belong to the
// executable's image for the life of the process. Native trees link a small
// in-memory table instead (tests/support/module_table), which tests and tools fill.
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

// Never fails: a missing resource (or, in the native table, a name that is not
// in integer form) gives the empty resource {null, 0}.
ModuleResource findModuleResource(const char* name);
