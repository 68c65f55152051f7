#include "music/module_resource.hpp"

#ifdef _WIN32
#include <windows.h>

ModuleResource findModuleResource(const char* name)
{
    ModuleResource found = {nullptr, 0};
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(module, name, "XMAUDIO");
    if (info == nullptr) return found;  // the empty stream: the player then finds no module
    HGLOBAL loaded = LoadResource(module, info);
    found.data = static_cast<const uint8_t*>(LockResource(loaded));
    found.size = found.data != nullptr ? static_cast<int32_t>(SizeofResource(module, info)) : 0;
    return found;
}

#else

namespace {

constexpr int32_t kTableSize = 16;

struct Entry {
    int32_t id;  // -1: free
    ModuleResource resource;
};

// The native stand-in for the executable's resource section.
Entry table[kTableSize] = {
    {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}},
    {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}},
};

}  // namespace

ModuleResource findModuleResource(const char* name)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(name);
    if (value > 0xFFFF) return {nullptr, 0};  // a string name: no such resource here
    for (const Entry& e : table) {
        if (e.id == static_cast<int32_t>(value)) return e.resource;
    }
    return {nullptr, 0};
}

bool registerModuleResource(int32_t id, const uint8_t* data, int32_t size)
{
    const int32_t key = static_cast<uint16_t>(id);
    Entry* freeEntry = nullptr;
    for (Entry& e : table) {
        if (e.id == key) {
            if (data == nullptr) {
                e = {-1, {nullptr, 0}};
            } else {
                e.resource = {data, size};
            }
            return true;
        }
        if (e.id < 0 && freeEntry == nullptr) freeEntry = &e;
    }
    if (data == nullptr) return true;
    if (freeEntry == nullptr) return false;
    *freeEntry = {key, {data, size}};
    return true;
}

#endif
